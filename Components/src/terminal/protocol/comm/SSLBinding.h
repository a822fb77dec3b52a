#pragma once

#include "platform/kernel/Types.h"

namespace QvComm2 {

// What the connection asks of the outside SSL library for reading: decryption of the server's bytes
// in one session. The binding that loads the library implements it.
class ISSLBinding {
public:
    enum ReadResult { ReadDone = 0, ReadNeedInput = 2, ReadAgain = 3 };

    virtual ~ISSLBinding() = default;
    // `outputLength` in: the room in `output`; out: the plain bytes produced.
    virtual int Read(DWORD session, const char* input, int inputLength, char* output, int* outputLength) = 0;
    // Non-zero while decrypted bytes are still held by the library.
    virtual int HaveReadData(DWORD session) = 0;
    virtual int GetLastError() = 0;
};

}  // namespace QvComm2
