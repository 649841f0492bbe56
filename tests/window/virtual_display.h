// A private X server for the window tests: Xvfb on a display number it picks itself (so tests
// running side by side, or a desktop's own display, never collide), stopped with the object.
// Without Xvfb, or when it cannot start, the tests skip and say why.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace engine::test {

class VirtualDisplay {
 public:
  /// Starts Xvfb with one screen of `width` × `height` pixels. Returns nullptr and sets
  /// `problem` when it cannot.
  static std::unique_ptr<VirtualDisplay> Start(int width, int height, std::string& problem) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
      problem = std::string("no pipe: ") + std::strerror(errno);
      return nullptr;
    }
    ::fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd_text = std::to_string(pipe_fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> words = {"Xvfb", "-displayfd", fd_text, "-screen", "0", screen, "-nolisten", "tcp",
                                      "-noreset"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
      ::close(pipe_fds[0]);
      problem = spawned == ENOENT ? "Xvfb is not installed (scripts/install-deps.sh installs the xvfb package)"
                                  : std::string("Xvfb did not start: ") + std::strerror(spawned);
      return nullptr;
    }
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay(pid));
    // Xvfb writes its display number once it listens; it closes the pipe when it fails.
    std::string number;
    for (;;) {
      pollfd p{pipe_fds[0], POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) break;
      char c = 0;
      if (::read(pipe_fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(pipe_fds[0]);
    if (number.empty()) {
      problem = "Xvfb started but offered no display within 20 s";
      return nullptr;
    }
    display->name_ = ":" + number;
    return display;
  }

  ~VirtualDisplay() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

  /// The DISPLAY value that reaches it (":N").
  const std::string& name() const { return name_; }

 private:
  explicit VirtualDisplay(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  std::string name_;
};

}  // namespace engine::test
