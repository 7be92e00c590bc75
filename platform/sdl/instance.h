// The SDL layer's single-instance claim: a lock and a local socket in a folder that only this user can reach.
#pragma once

#include <string>

// The folder the claims live in: $XDG_RUNTIME_DIR when it is a folder of this user's with mode 0700; else
// ${TMPDIR:-/tmp}/vollenbrak3d-<uid>, made with mode 0700 when missing, and used only when it is a real folder (not
// a symbolic link) of this user's that no one else may enter. Returns 0 and the folder, or 1 with the path that
// cannot serve and why.
int InstanceFolder(std::string* folder, std::string* failedPath, std::string* reason);

// The socket of the instance of a window class and title on the display in use; empty (and the failure recorded)
// when no folder can serve.
std::string InstanceSocketPath(const std::string& className, const std::string& title);

// 1 when another process of this user holds the claim of this class and title on this display, 0 otherwise (and
// the failure recorded when no folder can serve).
int InstanceClaimed(const std::string& className, const std::string& title);

// Takes the claim for this process, until it ends: returns the socket on which requests to come forward arrive
// (non-blocking), or -1 after recording why the claim cannot be taken.
int ClaimInstance(const std::string& className, const std::string& title);

// Gives the claim up again: closes its socket and lets its lock go.
void ReleaseInstance(int socket);

// Asks the instance holding the claim to come forward.
void SendForwardRequest(const std::string& className, const std::string& title);

// Takes the requests waiting on a claim's socket, a bounded number per call so that no flood holds the caller up.
// Returns 1 when one of them came from this user; requests from any other user are dropped.
int TakeForwardRequests(int socket);
