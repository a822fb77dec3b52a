#pragma once
// Who is at the other end of an accepted loopback TCP connection: the kernel's TCP tables name the
// owner of every socket, and the peer's socket is the one whose local end is our remote end.

#include <sys/types.h>

#include <string>

namespace platform {

// The user id of the process that owns the peer's socket of the connected socket `fd`. False when
// the socket is not a TCP connection or its peer's socket is not in the tables (it has gone).
bool FindLoopbackPeerUid(int fd, uid_t& uid);

}  // namespace platform
