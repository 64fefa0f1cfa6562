// The I/O result of the last call of a file service: 0 or a DOS error code. Every service
// starts its call from 0 (ResetIoResult), so that a failure is read right after the call
// that failed and never outlives the next call: nobody has to clear one after the fact.
// Reading it resets it.
#pragma once

int IoResult();
void SetIoResult(int code);
void ResetIoResult();

// For the services themselves: the DOS code of a POSIX error, the result from errno, and
// the codes that have no POSIX error.
int DosErrorOf(int err);
void SetIoResultFromErrno();
namespace IoError {
inline constexpr int InvalidDrive = 15;
inline constexpr int WriteProtected = 19;  // a read-only file that a replacement would take
inline constexpr int ReadFault = 100;      // a record or block not there in full
inline constexpr int WriteFault = 101;
inline constexpr int NotOpen = 103;
inline constexpr int NameTooLong = 206;  // a name or path longer than the system takes
}  // namespace IoError
