// The probe's corpus, made at test time with ffmpeg: the containers and codecs the open dialog
// offers, as cameras, phones, discs and the web write them. MPEG-2 streams carry side data, a
// phone's MP4 a display rotation, raw streams no duration, and Ogg, FLV, RealMedia and ASF
// headers nominal rates.
#pragma once

#include "tests/support/Fixtures.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace regtest {

// Makes every clip of the corpus in `folder` (names as in the list); false when one failed.
inline bool makeProbeCorpus(const QString& folder, QString& failed)
{
    // Each output path is `folder`, a slash, then the name.
    auto clip = [&](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    // Only the first failure's name is kept, yet every later clip is still tried, so one missing
    // encoder does not stop the rest of the corpus.
    auto check = [&](bool ok, const char* name) {
        // `failed` is set only while empty, so a caller must pass it empty; otherwise the result
        // is false and no failure name is recorded.
        if (!ok && failed.isEmpty())
            failed = QLatin1String(name);
        return ok;
    };
    check(fixtures::makeClip(clip("av.avi"), 2.0), "av.avi");
    // The rotated copy below stream-copies this file, so it must be made first; when this fails,
    // that one fails too but only "av.mp4" is reported.
    check(fixtures::makeClip(clip("av.mp4"), 2.0, QStringLiteral("320x240"), {"-pix_fmt", "yuv420p"}), "av.mp4");
    // Explicit H.264 and Vorbis encoders with fixed bitrates replace Matroska's default codecs.
    check(fixtures::makeClip(clip("nostats.mkv"), 2.0, QStringLiteral("320x240"),
                             {"-c:v", "libx264", "-b:v", "600k", "-c:a", "libvorbis", "-b:a", "96k"}),
          "nostats.mkv");
    check(fixtures::makeClip(clip("mpeg1.mpg"), 2.0, QStringLiteral("352x288"), {"-c:v", "mpeg1video", "-b:v", "800k"}),
          "mpeg1.mpg");
    // A smaller 176x144 picture with no sound track.
    check(fixtures::makeVideoOnly(clip("video.mp4"), 2.0, QStringLiteral("176x144")), "video.mp4");
    check(fixtures::makeAudioOnly(clip("audio.mp3"), 2.0), "audio.mp3");
    // Each list is two lavfi inputs: the picture in its first four entries and the sound in its
    // last four. The pal list is 720x576 at 25 frames with 48000 Hz sound.
    const QStringList pal = {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=2", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=2"};
    // small.mid(0, 4) keeps only the picture input and small.mid(4) only the sound, which is how
    // the raw video streams and audio.m4a below drop a track.
    const QStringList small = {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=44100:duration=2"};
    // Each pair is an output name and the ffmpeg arguments before its path. The "-f" entries pick
    // the container where the extension alone does not, for example "vob" for .mpeg, "ipod" for
    // .m4v and "rm" for .rmvb.
    const QList<QPair<const char*, QStringList>> made = {
        {"ps.mpeg", pal + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "vob"}},
        {"dvd.vob", pal + QStringList{"-c:v", "mpeg2video", "-b:v", "4000k", "-c:a", "ac3", "-f", "vob"}},
        {"vcd.dat", pal + QStringList{"-target", "pal-vcd", "-f", "vcd"}},
        {"tv.ts", pal + QStringList{"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}},
        {"cam.m2ts", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "ac3", "-f", "mpegts",
                                         "-mpegts_m2ts_mode", "1"}},
        {"h264.ts", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mpegts"}},
        {"av.mov", small + QStringList{"-c:v", "mpeg4", "-c:a", "aac"}},
        {"av.qt", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mov"}},
        {"av.m4v", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "ipod"}},
        {"phone.3gp", small + QStringList{"-s", "176x144", "-c:v", "h263", "-c:a", "libopencore_amrnb", "-ar", "8000",
                                          "-ac", "1", "-b:a", "12.2k"}},
        {"phone.3g2", small + QStringList{"-c:v", "mpeg4", "-c:a", "aac", "-f", "3g2"}},
        {"av.wmv", small + QStringList{"-c:v", "wmv2", "-q:v", "5", "-c:a", "wmav2"}},
        {"av.asf", small + QStringList{"-c:v", "wmv1", "-c:a", "wmav1"}},
        {"av.rm", small + QStringList{"-c:v", "rv10", "-q:v", "5", "-c:a", "ac3"}},
        {"av.rmvb", small + QStringList{"-c:v", "rv20", "-c:a", "ac3", "-f", "rm"}},
        {"av.flv", small + QStringList{"-c:v", "flv", "-q:v", "5", "-c:a", "libmp3lame"}},
        {"h264.flv", small + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}},
        {"av.ogv", small + QStringList{"-c:v", "libtheora", "-q:v", "7", "-c:a", "libvorbis", "-b:a", "96k"}},
        {"clip.h264", small.mid(0, 4) + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-f", "h264"}},
        {"clip.mjpeg", small.mid(0, 4) + QStringList{"-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-f", "mjpeg"}},
        {"clip.m2v", small.mid(0, 4) + QStringList{"-c:v", "mpeg2video", "-f", "mpeg2video"}},
        {"audio.m4a", small.mid(4) + QStringList{"-c:a", "aac"}},
    };
    // The name doubles as the failure label passed to check.
    for (const auto& [name, args] : made)
        check(fixtures::ffmpeg(args + QStringList{clip(name)}), name);
    // A phone's clip: stored sideways with a display matrix that turns it upright.
    check(fixtures::ffmpeg({"-i", clip("av.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90", clip("rotated.mp4")}),
          "rotated.mp4");
    // One second at an odd width and height, 321x241, with the AVI defaults.
    check(fixtures::makeClip(clip("odd.avi"), 1.0, QStringLiteral("321x241")), "odd.avi");
    // Uncompressed sound: "The Original Audio Quliay" passes its 1536 or 1411 kb/s.
    check(fixtures::makeClip(clip("pcm48.mkv"), 1.0, QStringLiteral("320x240"), {"-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2"}),
          "pcm48.mkv");
    // A sound-only WAV of 16-bit stereo PCM at 44100 Hz, beside pcm48.mkv's 48000 Hz.
    check(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2", "-c:a",
                            "pcm_s16le", clip("pcm44.wav")}),
          "pcm44.wav");
    // A file that is not media, written with QFile; check passes only if some bytes were written.
    QFile text(clip("notes.txt"));
    check(text.open(QIODevice::WriteOnly) && text.write("These are not pictures.\n") > 0, "notes.txt");
    // True only when every clip and the text file were made.
    return failed.isEmpty();
}

} // namespace regtest
