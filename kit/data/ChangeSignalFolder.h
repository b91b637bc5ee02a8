#pragma once
// The per-user folder through which the change signal travels between
// processes on Linux: every observer binds one datagram socket there, and a
// post sends one empty datagram to each socket in it.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace tarnwick::ChangeSignalFolder {

// The longest socket file name an observer binds in the folder:
// "<pid>-<n>.sock" with a process id of up to 7 digits (Linux's limit) and a
// counter of up to 20.
inline constexpr std::size_t maximumSocketNameLength = 7 + 1 + 20 + 5;

// Where the sockets for the signal `name` live:
// "$XDG_RUNTIME_DIR/tarnwick/notify/<name>/" when XDG_RUNTIME_DIR is an
// absolute path, else "/tmp/tarnwick-<uid>/notify/<name>/". When a socket
// path in the runtime folder's form could pass the kernel's limit (a long
// XDG_RUNTIME_DIR), "/tmp/tarnwick-<uid>/notify/<name>-<h>/" instead, where
// <h> is 16 hexadecimal digits of a hash of XDG_RUNTIME_DIR: every socket
// path there fits, and processes with the same runtime folder (posters and
// observers) meet in the same folder. Pure.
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

// The same folder rules for another private socket folder of ours:
// "$XDG_RUNTIME_DIR/tarnwick/<purpose>/" (else "/tmp/tarnwick-<uid>/<purpose>/"),
// where every socket name is at most `longestName` characters; when such a
// path would pass the kernel's limit, "/tmp/tarnwick-<uid>/<purpose>-<h>/"
// with <h> as above. `purpose` is one folder name. Pure.
std::filesystem::path privateLocation(std::string_view purpose, std::size_t longestName,
                                      const char* xdgRuntimeDirectory, uid_t uid);
// Opens privateLocation() for `xdgRuntimeDirectory` and this process's user
// as open() does (checks, modes, creation and errors alike).
int openPrivate(std::string_view purpose, std::size_t longestName, const char* xdgRuntimeDirectory, bool create);

// The longest socket path the kernel accepts.
std::size_t maximumSocketPathLength();

}  // namespace tarnwick::ChangeSignalFolder
