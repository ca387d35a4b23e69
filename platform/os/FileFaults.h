#pragma once
// A seam for tests: makes the next system call of one kind that Files makes
// fail, as a full disk, a read-only folder or a failing device would.
//
//   FileFaults::FailNext(FileFaults::Op::Open, EMFILE);  // the next open fails: too many open files
//   FileFaults::FailNext(FileFaults::Op::Write, ENOSPC);  // the next write fails: no space left
//   FileFaults::ShortReadNext();                          // the next read meets the end of the file at once
//   FileFaults::Clear();                                  // nothing armed any more
//
// Each armed fault fires once, on whichever thread makes that call next, and
// is then gone. Open covers every file Files opens (the file read, the
// temporary file written, the folder synced); Read, Write, Fsync and Rename
// the calls of those names. Nothing is armed unless a test arms it; the
// check then costs one relaxed atomic load per call.

namespace Engine::FileFaults {

enum class Op { Open, Read, Write, Fsync, Rename };

void FailNext(Op op, int error);
void ShortReadNext();
void Clear();

// For Files: the errno with which `op` must fail now (0: none armed), and
// whether the read now made must end early.
int Take(Op op);
bool TakeShortRead();

}  // namespace Engine::FileFaults
