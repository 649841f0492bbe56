// The file-system calls the settings store makes, behind one small interface, so that a test (or
// the fuzz target) can make any of them fail the way a phone's storage does: a permission taken
// away, a read error, a full disk. Every call is shaped like its POSIX namesake: -1 (or a null
// result) with errno set on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>

namespace engine {

class StoreFiles {
 public:
  virtual ~StoreFiles() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, size_t size);
  virtual ssize_t Write(int fd, const void* buffer, size_t size);
  virtual int Fstat(int fd, struct stat* info);
  /// Like lstat: a symbolic link is described, not followed.
  virtual int Lstat(const char* path, struct stat* info);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  /// Replaces `to` (a file or a symbolic link, never what a link points at).
  virtual int Rename(const char* from, const char* to);
  /// Moves `from` to `to` only when nothing is at `to` yet (EEXIST otherwise).
  virtual int RenameNoReplace(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Rmdir(const char* path);

  /// The real calls of this system, shared by every store that is given no other.
  static std::shared_ptr<StoreFiles> System();
};

}  // namespace engine
