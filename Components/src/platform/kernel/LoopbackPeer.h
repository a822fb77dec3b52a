#pragma once
// Who is at the other end of a loopback TCP connection, and who holds a loopback port: the kernel's
// TCP tables name the owner of every socket; the peer's socket is the one whose local end is our
// remote end. SO_PEERCRED tells this only of local (Unix) sockets.

#include <sys/types.h>

#include <string>

namespace platform {

// The user id of the process that owns the peer's socket of the connected socket `fd`. False when
// the socket is not a TCP connection or its peer's socket is not in the tables (it has gone).
bool FindLoopbackPeerUid(int fd, uid_t& uid);

// The user id of the process that listens on the port for loopback connections (on 127.0.0.1 or on
// every address); false when none does.
bool FindLoopbackListenerUid(int port, uid_t& uid);

// The users whose programs the terminal may talk to over the loopback besides its own user's, as the
// user's settings name them (user names or numbers, separated by commas; the unknown are left out).
// Any thread.
void SetTrustedLoopbackUsers(const std::string& users);
bool IsTrustedLoopbackUser(uid_t uid);
// "name (uid N)", or "uid N" for a number no user has, for what the program tells.
std::string DescribeUser(uid_t uid);

}  // namespace platform
