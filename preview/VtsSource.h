// "vts://" sources of DVD rows for the player. A libmpv stream protocol answers a locator with a
// short ffconcat script whose one file is a pipe: the transcoder's DVD sector reader feeds the
// locator's sectors into it from a thread of its own, as register.dat feeds ffmpeg. The script
// names the streams to play (the video, the chosen audio and subpicture streams) and gives the
// subpicture stream the title set's palette as its decoder's extradata: ffmpeg's programme-stream
// demuxer knows no palette, and without one the decoder guesses colours (a white-on-black box
// where the disc shows black on white).
#pragma once

#include "transcoder/VtsLocator.h"

#include <string>

struct mpv_handle;

namespace preview {

struct MpvApi;

// Makes "vts://" sources playable by this player instance; false when libmpv refused.
bool RegisterVtsProtocol(const MpvApi& api, mpv_handle* mpv);

// The per-file options "loadfile" needs for a "vts://" source: the concat demuxer may open the
// pipe its script names.
inline const char* const VtsLoadOptions = "demuxer-lavf-o=safe=0";

// The ffconcat script for a locator whose sectors arrive on descriptor `fd`, with the palette
// extradata text for its subpicture stream (empty: none). A chosen stream's track is titled
// with its id ("0x81").
std::string VtsConcatScript(const transcoder::VtsLocator& locator, int fd, const std::string& paletteExtradata);

} // namespace preview
