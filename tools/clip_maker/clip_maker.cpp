/*
 * Draws each picture in RGB, converts it to the encoder's format, encodes it and writes the
 * packets, with a mono tone interleaved in step with the pictures. MakeClip runs the whole
 * sequence, and its order matters: encoders and their streams come first, then the file and
 * header, the frames, the draining of both encoders, and the trailer. Each FFmpeg object sits in a
 * unique_ptr with its own deleter, so an exception from any step releases what was made so far.
 */
#include "clip_maker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace hrx::clips {
namespace {

// The file is closed before the context that holds its handle is freed. Formats flagged
// AVFMT_NOFILE have no handle opened by MakeClip, so theirs is left alone.
struct FormatDeleter {
  void operator()(AVFormatContext* f) const {
    if (f && f->pb && !(f->oformat->flags & AVFMT_NOFILE)) avio_closep(&f->pb);
    avformat_free_context(f);
  }
};
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleDeleter {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// FFmpeg reports errors as negative numbers; zero and positive results pass. The step's name leads
// the message.
void Check(int result, const char* what) {
  if (result >= 0) return;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(result, text, sizeof text);
  throw std::runtime_error(std::string(what) + ": " + text);
}

// The codec context is owned here, but the stream belongs to the output context, which must
// outlive this object. A null codec means that there is no such track.
struct Encoder {
  std::unique_ptr<AVCodecContext, CodecDeleter> codec;
  AVStream* stream = nullptr;
};

// Sends one frame (or the end, for null) and writes every packet the encoder has ready.
void Encode(AVFormatContext& out, Encoder& encoder, AVFrame* frame) {
  // A null frame starts draining: the encoder then gives up the packets it held back, until it
  // reports the end.
  Check(avcodec_send_frame(encoder.codec.get(), frame), "encoding");
  std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
  while (true) {
    const int got = avcodec_receive_packet(encoder.codec.get(), packet.get());
    // EAGAIN means that the encoder wants another frame first, which is normal as encoders may
    // delay output; EOF means that draining is complete.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    Check(got, "encoding");
    // The container may pick its own time unit when the header is written. From 1/30 to 1/15360,
    // for instance, time 3 becomes 1536.
    av_packet_rescale_ts(packet.get(), encoder.codec->time_base, encoder.stream->time_base);
    packet->stream_index = encoder.stream->index;
    Check(av_interleaved_write_frame(&out, packet.get()), "writing a packet");
  }
}

// At 320x180 the bars fill rows 0 to 119 and the mark is 45 pixels square. Its top is 120 + (60 -
// 45) / 2 = 127, which centres it in the lower band.
void DrawPicture(const ClipSettings& clip, int frame, std::vector<std::uint8_t>& rgb) {
  const int w = clip.width;
  const int h = clip.height;
  const int barsBottom = h * 2 / 3;
  const int mark = std::max(2, h / 4);
  const int markLeft = MarkLeft(clip, frame);
  const int markTop = barsBottom + (h - barsBottom - mark) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgb c{40, 40, 48};
      if (y < barsBottom) {
        // Scales the column to a bar number before dividing, so widths that aren't multiples of 7
        // still fill the row: at width 320, column 45 is in bar 0 and column 46 in bar 1.
        c = kBars[std::min(6, x * 7 / w)];
      } else if (x >= markLeft && x < markLeft + mark && y >= markTop && y < markTop + mark) {
        c = {250, 250, 250};
      }
      std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
}

Encoder OpenVideo(AVFormatContext& out, const ClipSettings& clip) {
  const AVCodec* codec = avcodec_find_encoder_by_name(clip.videoCodec.c_str());
  if (!codec) throw std::runtime_error("no video encoder " + clip.videoCodec);
  Encoder e;
  e.codec.reset(avcodec_alloc_context3(codec));
  e.codec->width = clip.width;
  e.codec->height = clip.height;
  // One tick is one frame, so MakeClip can use the frame number as the timestamp.
  e.codec->time_base = {1, clip.framesPerSecond};
  e.codec->framerate = {clip.framesPerSecond, 1};
  e.codec->gop_size = clip.framesPerSecond;  // a key frame a second, so that seeks land near
  // The encoder's first picture format is its usual one (4:2:0 for the video codecs).
  e.codec->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
  if (!clip.pixelFormat.empty()) {
    e.codec->pix_fmt = av_get_pix_fmt(clip.pixelFormat.c_str());
    if (e.codec->pix_fmt == AV_PIX_FMT_NONE) throw std::runtime_error("no picture format " + clip.pixelFormat);
  }
  if (clip.videoCodec == "libx264") av_opt_set(e.codec->priv_data, "preset", "veryfast", 0);
  // Such containers keep the codec's setup data in the file header, not in the packets. The flag
  // must be set before the encoder opens, which is when that data is made.
  if (out.oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(e.codec.get(), codec, nullptr), "opening the video encoder");
  e.stream = avformat_new_stream(&out, nullptr);
  if (!e.stream) throw std::runtime_error("no video stream");
  e.stream->time_base = e.codec->time_base;
  e.stream->avg_frame_rate = e.codec->framerate;
  // Copied only after opening, when the encoder has filled in its final parameters and setup data.
  Check(avcodec_parameters_from_context(e.stream->codecpar, e.codec.get()), "video parameters");
  return e;
}

Encoder OpenAudio(AVFormatContext& out, const ClipSettings& clip) {
  const AVCodec* codec = avcodec_find_encoder_by_name(clip.audioCodec.c_str());
  if (!codec) throw std::runtime_error("no audio encoder " + clip.audioCodec);
  Encoder e;
  e.codec.reset(avcodec_alloc_context3(codec));
  e.codec->sample_rate = clip.audioRate;
  e.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  // One channel, which is why FillTone writes only the first data plane.
  av_channel_layout_default(&e.codec->ch_layout, 1);
  e.codec->bit_rate = 64000;
  // One tick is one sample, so sound timestamps are sample counts.
  e.codec->time_base = {1, clip.audioRate};
  if (out.oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(e.codec.get(), codec, nullptr), "opening the audio encoder");
  e.stream = avformat_new_stream(&out, nullptr);
  if (!e.stream) throw std::runtime_error("no audio stream");
  e.stream->time_base = e.codec->time_base;
  Check(avcodec_parameters_from_context(e.stream->codecpar, e.codec.get()), "audio parameters");
  return e;
}

// One frame of the tone from sample `first` on, in the encoder's sample format (float or 16-bit, planar or not:
// mono makes the two the same).
void FillTone(const ClipSettings& clip, AVFrame& frame, std::int64_t first) {
  for (int i = 0; i < frame.nb_samples; ++i) {
    // Time is counted from the start of the clip, not of the frame, so the wave runs on without a
    // jump where two frames meet.
    const double t = double(first + i) / clip.audioRate;
    const double v = 0.3 * std::sin(2 * std::numbers::pi * clip.toneHz * t);
    if (frame.format == AV_SAMPLE_FMT_S16 || frame.format == AV_SAMPLE_FMT_S16P) {
      // The peak is 0.3 * 32767, about 9830, well inside the 16-bit range.
      reinterpret_cast<std::int16_t*>(frame.data[0])[i] = std::int16_t(std::lround(v * 32767));
    } else {
      reinterpret_cast<float*>(frame.data[0])[i] = float(v);
    }
  }
}

}  // namespace

// Spreads the travel evenly so that the last frame touches the right edge. At 320x180 with 90
// frames the mark is 45 wide and travels 275 pixels: frame 0 gives 0, frame 44 gives 136 and frame
// 89 gives 275. A single frame stays at 0, which also avoids dividing by zero.
int MarkLeft(const ClipSettings& clip, int frame) {
  const int mark = std::max(2, clip.height / 4);
  const int travel = std::max(0, clip.width - mark);
  return clip.frames > 1 ? int(std::lround(double(travel) * frame / (clip.frames - 1))) : 0;
}

void MakeClip(const ClipSettings& clip, const std::filesystem::path& path) {
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* made = nullptr;
  Check(avformat_alloc_output_context2(&made, nullptr, clip.container.c_str(), path.c_str()), "choosing the container");
  std::unique_ptr<AVFormatContext, FormatDeleter> out(made);
  // Declared after the output, so both encoders are destroyed before the context that owns their
  // streams.
  Encoder video = OpenVideo(*out, clip);
  Encoder audio;
  if (clip.audioRate > 0) audio = OpenAudio(*out, clip);
  if (!(out->oformat->flags & AVFMT_NOFILE))
    Check(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file");
  AVDictionary* options = nullptr;
  if (clip.container == "mp4" || clip.container == "mov") av_dict_set(&options, "movflags", "+faststart", 0);
  const int header = avformat_write_header(out.get(), &options);
  // Writing the header leaves unused options in the dictionary; it is freed before the check,
  // which may throw.
  av_dict_free(&options);
  Check(header, "writing the header");

  std::unique_ptr<AVFrame, FrameDeleter> picture(av_frame_alloc());
  picture->format = video.codec->pix_fmt;
  picture->width = clip.width;
  picture->height = clip.height;
  Check(av_frame_get_buffer(picture.get(), 0), "a picture buffer");
  std::unique_ptr<SwsContext, ScaleDeleter> scale(sws_getContext(clip.width, clip.height, AV_PIX_FMT_RGB24, clip.width,
                                                                 clip.height, video.codec->pix_fmt, SWS_BILINEAR,
                                                                 nullptr, nullptr, nullptr));
  if (!scale) throw std::runtime_error("no picture conversion");
  std::vector<std::uint8_t> rgb(std::size_t(clip.width) * std::size_t(clip.height) * 3);

  std::unique_ptr<AVFrame, FrameDeleter> sound;
  std::int64_t soundAt = 0;
  // The sound lasts as long as the pictures: 90 frames at 30 a second and 48000 Hz make 144000
  // samples.
  const std::int64_t soundTotal = std::int64_t(clip.frames) * clip.audioRate / clip.framesPerSecond;
  if (audio.codec) {
    sound.reset(av_frame_alloc());
    sound->format = audio.codec->sample_fmt;
    sound->sample_rate = clip.audioRate;
    av_channel_layout_copy(&sound->ch_layout, &audio.codec->ch_layout);
    // Encoders with a fixed frame size need exactly that many samples; zero means that the encoder
    // sets no size, so 1024 is used.
    sound->nb_samples = audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
    Check(av_frame_get_buffer(sound.get(), 0), "a sound buffer");
  }

  for (int f = 0; f < clip.frames; ++f) {
    DrawPicture(clip, f, rgb);
    // The encoder may still hold a reference to the last picture's buffer. This call gives the
    // frame a buffer of its own before it is overwritten; the sound frame needs the same.
    Check(av_frame_make_writable(picture.get()), "a picture buffer");
    const std::uint8_t* src[1] = {rgb.data()};
    const int srcStride[1] = {clip.width * 3};
    sws_scale(scale.get(), src, srcStride, 0, clip.height, picture->data, picture->linesize);
    picture->pts = f;
    Encode(*out, video, picture.get());
    // The sound keeps up with the pictures written so far.
    const std::int64_t soundDue = std::int64_t(f + 1) * clip.audioRate / clip.framesPerSecond;
    // Whole sound frames are written until they reach the due sample. With 1024 samples a frame,
    // picture 0 makes 1600 due, so two frames go out and soundAt becomes 2048. The last frame
    // isn't shortened: 144000 samples take 141 frames.
    while (sound && soundAt < soundDue && soundAt < soundTotal) {
      Check(av_frame_make_writable(sound.get()), "a sound buffer");
      FillTone(clip, *sound, soundAt);
      sound->pts = soundAt;
      Encode(*out, audio, sound.get());
      soundAt += sound->nb_samples;
    }
  }
  // Both encoders must be drained before the trailer, or the packets they still hold would be
  // missing from the file.
  Encode(*out, video, nullptr);
  if (audio.codec) Encode(*out, audio, nullptr);
  Check(av_write_trailer(out.get()), "writing the trailer");
}

}  // namespace hrx::clips
