// Test helper: the settings store's file calls with errors injected on named files, as a phone's
// storage gives them (a permission taken away, a read error, a full disk).
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/platform/store_files.h"

namespace engine::testing {

// The system's file calls, with errors injected on named files: "open" (for reading), "create",
// "read", "write", "fsync" and "rename" (matched on the target's name) fail with the given errno.
class FaultyFiles : public engine::StoreFiles {
 public:
  void Fail(std::string call, std::string file_name, int error) { faults_[{std::move(call), std::move(file_name)}] = error; }
  void Clear() { faults_.clear(); }

  int Open(const char* path, int flags, mode_t mode) override {
    const std::string name = std::filesystem::path(path).filename().string();
    if (int error = Fault((flags & O_ACCMODE) == O_RDONLY ? "open" : "create", name)) return Refuse(error);
    const int fd = StoreFiles::Open(path, flags, mode);
    if (fd >= 0) names_[fd] = name;
    return fd;
  }
  ssize_t Read(int fd, void* buffer, size_t size) override {
    if (int error = Fault("read", names_[fd])) return Refuse(error);
    return StoreFiles::Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* buffer, size_t size) override {
    if (int error = Fault("write", names_[fd])) return Refuse(error);
    return StoreFiles::Write(fd, buffer, size);
  }
  int Fsync(int fd) override {
    if (int error = Fault("fsync", names_[fd])) return Refuse(error);
    return StoreFiles::Fsync(fd);
  }
  int Close(int fd) override {
    names_.erase(fd);
    return StoreFiles::Close(fd);
  }
  int Rename(const char* from, const char* to) override {
    if (int error = Fault("rename", std::filesystem::path(to).filename().string())) return Refuse(error);
    return StoreFiles::Rename(from, to);
  }

 private:
  int Fault(const std::string& call, const std::string& name) const {
    auto it = faults_.find({call, name});
    return it == faults_.end() ? 0 : it->second;
  }
  static int Refuse(int error) {
    errno = error;
    return -1;
  }
  std::map<std::pair<std::string, std::string>, int> faults_;
  std::map<int, std::string> names_;
};

}  // namespace engine::testing
