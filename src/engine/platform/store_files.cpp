#include "engine/platform/store_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

int StoreFiles::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t StoreFiles::Read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t StoreFiles::Write(int fd, const void* buffer, size_t size) { return ::write(fd, buffer, size); }
int StoreFiles::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int StoreFiles::Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int StoreFiles::Fsync(int fd) { return ::fsync(fd); }
int StoreFiles::Close(int fd) { return ::close(fd); }
int StoreFiles::Rename(const char* from, const char* to) { return ::rename(from, to); }
int StoreFiles::Unlink(const char* path) { return ::unlink(path); }
int StoreFiles::Rmdir(const char* path) { return ::rmdir(path); }

int StoreFiles::RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the no-replace rename: a hard link fails on an existing name just the
  // same, and the old name goes once the new one is there.
  if (::link(from, to) != 0) return -1;
  return ::unlink(from);
}

std::shared_ptr<StoreFiles> StoreFiles::System() {
  static const auto files = std::make_shared<StoreFiles>();
  return files;
}

}  // namespace engine
