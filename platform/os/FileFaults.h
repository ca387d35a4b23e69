#pragma once
// A seam for tests: makes system calls that Files makes fail, as a full
// disk, a read-only folder or a failing device would, or ends the process
// at one of them, as a crash or a power cut would.
//
//   FileFaults::FailNext(FileFaults::Op::Open, EMFILE);  // the next open fails: too many open files
//   FileFaults::FailNext(FileFaults::Op::Write, ENOSPC);  // the next write fails: no space left
//   FileFaults::ShortReadNext();                          // the next read meets the end of the file at once
//   FileFaults::Clear();                                  // nothing armed any more
//
// Each armed fault fires once, on whichever thread makes that call next, and
// is then gone. Open covers every file and folder Files opens (the file
// read, the temporary file written, the folder synced or listed); Read also
// covers a folder's listing, Stat every look at what a path names, Lock the
// temporary file's lock; the others are the calls of those names. Nothing
// is armed unless a test arms it; the check then costs one relaxed atomic
// load per call.
//
// Counting every call instead, for sweeps over each step of an operation:
//
//   FileFaults::Count();                  // counting from 0, nothing armed
//   File::Save(notes);
//   int steps = FileFaults::Calls();      // how many calls the save made
//   FileFaults::FailCall(3, EIO, ENOSPC, FileFaults::Repeat::Once);  // the 3rd call of the next run fails
//   FileFaults::FailCall(3, EIO, ENOSPC, FileFaults::Repeat::FromThen);  // ... and every call after it
//   FileFaults::KillAtCall(3);            // the process ends (SIGKILL) at the 3rd call
//
// FailCall and KillAtCall count from 0 again; a write fails with the
// second error, every other call with the first.

namespace Engine::FileFaults {

enum class Op { Open, Read, Write, Fsync, Rename, Close, Stat, Lock, Unlink };
enum class Repeat { Once, FromThen };

void FailNext(Op op, int error);
void ShortReadNext();
void Clear();

void Count();
int Calls();
void FailCall(int call, int error, int writeError, Repeat repeat);
void KillAtCall(int call);

// For Files: the errno with which `op` must fail now (0: none armed), and
// whether the read now made must end early. Take counts the call.
int Take(Op op);
bool TakeShortRead();

}  // namespace Engine::FileFaults
