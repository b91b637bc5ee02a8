// A small child program for the process runner's tests. The first argument
// picks what it does; it reports on standard output.
//   fds               prints the numbers of its open file descriptors
//   args ...          prints each further argument on its own line
//   env NAME          prints the value of NAME, or "<unset>"
//   flood-err N       writes N bytes to standard error, then "done"
//   flood-out N       writes N bytes ('x') to standard output
//   stdin             reads standard input to its end and prints the byte count
//   signal-pipe       prints "default" when SIGPIPE has its default action
//   exit N            prints "bye" and exits with status N
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <unistd.h>

static void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) _exit(3);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

static void flood(int fd, long count) {
  std::string chunk(65536, 'x');
  while (count > 0) {
    size_t n = count < static_cast<long>(chunk.size()) ? static_cast<size_t>(count) : chunk.size();
    writeAll(fd, chunk.data(), n);
    count -= static_cast<long>(n);
  }
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  if (mode == "fds") {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 2;
    int own = dirfd(dir);
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      int fd = std::atoi(e->d_name);
      if (fd != own) std::printf("%d\n", fd);
    }
    closedir(dir);
  } else if (mode == "args") {
    for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
  } else if (mode == "env" && argc > 2) {
    const char* v = std::getenv(argv[2]);
    std::printf("%s\n", v ? v : "<unset>");
  } else if (mode == "flood-err" && argc > 2) {
    flood(2, std::atol(argv[2]));
    std::printf("done\n");
  } else if (mode == "flood-out" && argc > 2) {
    flood(1, std::atol(argv[2]));
  } else if (mode == "stdin") {
    char buf[4096];
    long total = 0;
    ssize_t n;
    while ((n = read(0, buf, sizeof buf)) > 0) total += n;
    std::printf("%ld\n", total);
  } else if (mode == "signal-pipe") {
    struct sigaction current {};
    sigaction(SIGPIPE, nullptr, &current);
    std::printf("%s\n", current.sa_handler == SIG_DFL ? "default" : "changed");
  } else if (mode == "exit" && argc > 2) {
    std::printf("bye\n");
    std::fflush(stdout);
    return std::atoi(argv[2]);
  } else {
    return 2;
  }
  return 0;
}
