// The module's entry point: the table of its encoders.
#include "formats/media/MediaEncoders.h"

#include "formats/media/MediaParts.h"

extern "C" const MediaEncoders* PresenterMediaEncoders() {
    static const MediaEncoders encoders{MakeGifSink, MakeWebpSink, MakeVideoSink, MakePdfSink};
    return &encoders;
}
