/*
 * Forks, runs the program without a shell (its output optionally sent to a regular file), and
 * waits for its exit status.
 */
#include "player/system/system_commands.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "player/foundation/player_utils.h"

int ESystemCommands::Run(const std::vector<std::string>& argv, const std::string& outputPath) {
  if (argv.empty()) return -1;
  if (!enabled_) {
    LogPrintf("system command skipped: %s\n", argv[0].c_str());
    return -1;
  }
  // The pointers borrow argv's strings, which outlive the child's exec; execvp needs the closing
  // null.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!outputPath.empty()) {
      // Never waits on a FIFO put there, never follows a link elsewhere.
      int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW, 0644);
      struct stat st {};
      // A path that cannot be opened or is not a regular file ends the child with 127, which the
      // parent returns.
      if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) _exit(127);
      dup2(fd, 1);
      ::close(fd);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // Waits again when a signal interrupts the wait.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A program ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
