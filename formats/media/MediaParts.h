// The encoders inside the media module, one file each; MediaEncoders.cpp hands them out.
#pragma once

#include "formats/media/MediaEncoders.h"

std::unique_ptr<FrameSink> MakeGifSink(int width, int height);
std::unique_ptr<FrameSink> MakeWebpSink(int width, int height);
std::unique_ptr<FrameSink> MakeVideoSink(const VideoSettings& settings);
std::unique_ptr<PdfSink> MakePdfSink(const PdfSettings& settings);
