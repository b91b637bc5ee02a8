#pragma once
// The per-user folder through which the change signal travels between
// processes on Linux: every observer binds one datagram socket there, and a
// post sends one empty datagram to each socket in it.

#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace tarnwick::ChangeSignalFolder {

// Where the sockets for the signal `name` live:
// "$XDG_RUNTIME_DIR/tarnwick/notify/<name>/" when XDG_RUNTIME_DIR is an
// absolute path, else "/tmp/tarnwick-<uid>/notify/<name>/". Pure.
std::filesystem::path location(std::string_view name, const char* xdgRuntimeDirectory, uid_t uid);

// location() for this process's environment and user.
std::filesystem::path location(std::string_view name);

// Opens the folder of `name` and returns a directory descriptor the caller
// closes. Every folder of the chain below the runtime folder (or /tmp) must
// be a real directory, not a symbolic link, owned by this user; its mode is
// set to 0700. With `create`, missing folders are made with mode 0700.
// Throws std::system_error (ENOENT when a folder is missing and `create` is
// false; EPERM when one is owned by somebody else).
int open(std::string_view name, bool create);

// The longest socket path the kernel accepts.
std::size_t maximumSocketPathLength();

}  // namespace tarnwick::ChangeSignalFolder
