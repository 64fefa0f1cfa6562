// Pipes standing in for standard input and output of the line console.
#pragma once

#include <unistd.h>

#include <string>

#include "platform/LineConsole.h"

// Opens the line console on a pipe that holds `input` (then its end) and a pipe for the
// output; Output() closes the writing side and gives all that was written.
class LineStreams {
  public:
    explicit LineStreams(const std::string& input) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        (void)!::write(in[1], input.data(), input.size());  // small: fits into the pipe
        ::close(in[1]);
        inRead_ = in[0];
        outRead_ = out[0];
        outWrite_ = out[1];
        OpenLineConsole(inRead_, outWrite_);
    }
    ~LineStreams() {
        for (int fd : {inRead_, outRead_, outWrite_})
            if (fd >= 0) ::close(fd);
    }
    LineStreams(const LineStreams&) = delete;
    LineStreams& operator=(const LineStreams&) = delete;

    std::string Output() {
        ::close(outWrite_);
        outWrite_ = -1;
        std::string all;
        char buf[4096];
        for (ssize_t n; (n = ::read(outRead_, buf, sizeof buf)) > 0;) all.append(buf, n);
        return all;
    }

  private:
    int inRead_ = -1, outRead_ = -1, outWrite_ = -1;
};
