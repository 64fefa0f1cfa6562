/*
 * Holds the one code that the file services leave behind, set directly or translated from errno,
 * and hands it out once, since reading puts it back to 0.
 */
#include "platform/dos/IoResult.h"

#include <cerrno>

namespace {
int ioResult = 0;
}  // namespace

int IoResult() {
    int r = ioResult;
    ioResult = 0;
    return r;
}
void SetIoResult(int code) {
    ioResult = code;
}
void ResetIoResult() {
    ioResult = 0;
}

// DOS error codes for the errors of the POSIX calls.
int DosErrorOf(int err) {
    switch (err) {
        case 0:
            return 0;
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return 5;
        case EMFILE:
        case ENFILE:
            return 4;
        case ENOSPC:
        case EFBIG:
            return 101;
        case ENOMEM:
            return 8;
        case ENAMETOOLONG:
            return IoError::NameTooLong;
        // An error without a case of its own still gives a code other than 0, so it cannot pass
        // for success.
        default:
            return 5;
    }
}

void SetIoResultFromErrno() {
    ioResult = DosErrorOf(errno);
}
