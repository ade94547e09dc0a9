/*
 * Decodes a clip held in memory with FFmpeg, its pictures one at a time on demand and its sound in
 * a single pass. The constructor opens the container, checks codec, size, frame rate and index,
 * and opens the video decoder. NextFrame and DecodeTo then move a single current picture along,
 * which CopyFrame converts to RGBA and SharePlanes hands out as planes without copying. That
 * picture, its index and the pending packet are shared by these calls without a lock, while
 * ReadAudio works on a demuxer and decoder of its own. The cancel flag is polled as bytes are read
 * and surfaces as Cancelled.
 */
#include "platform/video/clip_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/core/error.h"

namespace platform::video {
namespace {

// Demuxers by FFmpeg's names; a name list such as "mov,mp4,m4a,..." matches by any of its names.
constexpr const char* kFormats = "mov,matroska,webm,avi,mpegts,ogg";
// The decoders that probing may open, by name.
constexpr const char* kDecoderNames =
    "h264,hevc,vp8,vp9,libvpx,libvpx-vp9,av1,libdav1d,mpeg4,aac,aac_fixed,mp3,mp3float,opus,libopus,vorbis,libvorbis,"
    "flac,pcm_s16le,pcm_f32le";
// The stream that gets picked must have one of these codecs; the name list above only limits what
// FFmpeg may open while it probes.
constexpr AVCodecID kVideoCodecs[] = {AV_CODEC_ID_H264, AV_CODEC_ID_HEVC, AV_CODEC_ID_VP8,
                                      AV_CODEC_ID_VP9,  AV_CODEC_ID_AV1,  AV_CODEC_ID_MPEG4};
constexpr AVCodecID kAudioCodecs[] = {AV_CODEC_ID_AAC,  AV_CODEC_ID_MP3,       AV_CODEC_ID_OPUS,     AV_CODEC_ID_VORBIS,
                                      AV_CODEC_ID_FLAC, AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_F32LE};
constexpr int kIoBufferBytes = 32 * 1024;
constexpr int kDecoderThreads = 4;
// One: slices on several threads cost more processor time in all (a third more for a 720p picture), and the
// conversion runs ahead of the frame that shows it anyway.
constexpr int kConvertThreads = 1;
constexpr double kMaxFrameRate = 240;
constexpr int kMinAudioRate = 4000;
constexpr int kMaxAudioRate = 192000;
// A forward seek further than this many seconds jumps to the key frame before it instead of decoding the way there.
constexpr double kDecodeAheadSeconds = 2;

// av_strerror writes a generic text even for a code it does not know, so its result needs no
// check.
std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

template <typename T, std::size_t N>
bool Listed(const T (&list)[N], T value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// FFmpeg's own messages would go to standard error for every damaged clip; the reader's errors say what matters.
void QuietLibraries() {
  // The log level belongs to the whole process, so one call serves all readers and also silences
  // any other user of FFmpeg in it.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The byte source behind FFmpeg's read and seek callbacks, which get this object back as `opaque`.
// `position` stays between 0 and the size of the bytes.
struct MemoryInput {
  std::shared_ptr<const Bytes> bytes;
  std::int64_t position = 0;
  const std::atomic<bool>* cancel = nullptr;
  bool cancelled = false;

  static int Read(void* opaque, std::uint8_t* buffer, int size) {
    auto& in = *static_cast<MemoryInput*>(opaque);
    // The flag is remembered in `cancelled` because FFmpeg may report the aborted read as some
    // other error, or simply as the end of the stream.
    if (in.cancel && in.cancel->load(std::memory_order_relaxed)) {
      in.cancelled = true;
      return AVERROR_EXIT;
    }
    const auto total = std::int64_t(in.bytes->size());
    // The end has to be told by this code; a count of 0 is not a valid answer to FFmpeg.
    if (in.position >= total) return AVERROR_EOF;
    // The last read is short: with 100000 bytes, position 98304 and room for 32768, it gives 1696.
    const int n = int(std::min<std::int64_t>(size, total - in.position));
    std::memcpy(buffer, in.bytes->data() + in.position, std::size_t(n));
    in.position += n;
    return n;
  }

  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto& in = *static_cast<MemoryInput*>(opaque);
    const auto total = std::int64_t(in.bytes->size());
    // A question about the size, which must not move the position.
    if (whence & AVSEEK_SIZE) return total;
    std::int64_t base = 0;
    // The force flag is only a hint about cost, and seeking in memory is cheap anyway.
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        base = 0;
        break;
      case SEEK_CUR:
        base = in.position;
        break;
      case SEEK_END:
        base = total;
        break;
      default:
        return AVERROR(EINVAL);
    }
    // Landing exactly on the end is allowed, and the next read reports the end. With 100 bytes,
    // -10 from the end gives 90, while 1 past the end is refused and the position stays. Testing
    // the offset alone first keeps the sum small.
    if (offset > total || offset < -base || base + offset > total) return AVERROR(EINVAL);
    in.position = base + offset;
    return in.position;
  }
};

// One demuxer over the bytes, with its own read position, so that the sound can be read apart from the pictures.
struct Demuxer {
  MemoryInput input;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;

  // The destructor does not run for an object whose constructor throws, so each failure after the
  // I/O context exists has to call Close, directly or through Fail.
  Demuxer(std::shared_ptr<const Bytes> bytes, const std::atomic<bool>* cancel) {
    input.bytes = std::move(bytes);
    input.cancel = cancel;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer) throw Error("out of memory for a clip reader");
    // From here the buffer belongs to the I/O context, which may replace it with another; Close
    // therefore frees whatever `io->buffer` holds by then.
    io = avio_alloc_context(buffer, kIoBufferBytes, 0, &input, &MemoryInput::Read, nullptr, &MemoryInput::Seek);
    if (!io) {
      av_free(buffer);
      throw Error("out of memory for a clip reader");
    }
    format = avformat_alloc_context();
    if (!format) {
      Close();
      throw Error("out of memory for a clip reader");
    }
    format->pb = io;
    // With this flag avformat_close_input leaves `pb` alone, and Close frees it afterwards.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "codec_whitelist", kDecoderNames, 0);
    const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
      format = nullptr;  // freed by the failed open
      Fail("not a clip this player reads (" + AvText(opened) + ")");
    }
    // Reads ahead, and decodes if it must, to learn sizes and rates that the container's header
    // leaves out.
    const int found = avformat_find_stream_info(format, nullptr);
    if (found < 0) Fail("the clip's streams cannot be read (" + AvText(found) + ")");
  }
  ~Demuxer() { Close(); }
  // The I/O context holds the address of `input`, so a demuxer has to stay where it was built.
  // Deleting the copies also rules out moves.
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;

  // A cancelled read reaches the constructor as an ordinary failure to open or probe; the input's
  // flag tells the two apart.
  [[noreturn]] void Fail(const std::string& why) {
    const bool cancelled = input.cancelled;
    Close();
    if (cancelled) throw Cancelled("the clip's reading was cancelled");
    throw FormatError(why);
  }

  // The format context goes first, since it still refers to the I/O context. Both pointers end up
  // null, so a second call does nothing.
  void Close() {
    if (format) avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // Raises FormatError when the index of `stream` names bytes past the end: a clip cut short.
  void CheckIndex(AVStream& stream) const {
    // The furthest byte named by any entry decides: an entry at 900 of size 200 reaches 1100 and
    // fails a clip of 1000 bytes. A stream without index entries gives 0 and passes.
    const int entries = avformat_index_get_entries_count(&stream);
    std::int64_t end = 0;
    for (int i = 0; i < entries; ++i) {
      const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
      if (entry) end = std::max(end, entry->pos + entry->size);
    }
    const auto total = std::int64_t(input.bytes->size());
    if (end > total) {
      throw FormatError("the clip is cut short: its index reaches byte " + std::to_string(end) + " of " +
                        std::to_string(total));
    }
  }
};

// FFmpeg's free functions take the address of a pointer in order to null it; these deleters pass
// the address of their own copy.
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ResampleDeleter {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

CodecPtr OpenDecoder(const AVStream& stream, int threads) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec)
    throw FormatError(std::string("no decoder for the clip's ") + avcodec_get_name(stream.codecpar->codec_id));
  CodecPtr context(avcodec_alloc_context3(codec));
  if (!context) throw Error("out of memory for a decoder");
  if (avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) throw FormatError("the clip's codec settings");
  // The thread count and the packets' time base have to be set before avcodec_open2, which sets
  // the decoder up from them.
  context->thread_count = threads;
  context->pkt_timebase = stream.time_base;
  const int opened = avcodec_open2(context.get(), codec, nullptr);
  if (opened < 0)
    throw FormatError(std::string("the clip's ") + codec->name + " cannot be decoded (" + AvText(opened) + ")");
  return context;
}

// The first usable rate wins: the average, then the stream's base rate, then FFmpeg's guess.
// 30000/1001 gives about 29.97, and 0 means that none was found.
double RateOf(AVFormatContext& format, AVStream& stream) {
  for (const AVRational r :
       {stream.avg_frame_rate, stream.r_frame_rate, av_guess_frame_rate(&format, &stream, nullptr)}) {
    if (r.num > 0 && r.den > 0) return av_q2d(r);
  }
  return 0;
}

}  // namespace

// What a ClipReader works on. `stream` points into the demuxer's format context, and members are
// destroyed from last to first, so the decoder goes before the demuxer.
struct ClipReaderState {
  std::shared_ptr<const Bytes> bytes;
  const std::atomic<bool>* cancel = nullptr;
  Demuxer demuxer;
  ClipInfo info;
  AVStream* stream = nullptr;
  CodecPtr decoder;
  FramePtr frame{av_frame_alloc()};
  PacketPtr packet{av_packet_alloc()};
  bool packetHeld = false;  // `packet` waits for the decoder to take it
  bool endSent = false;
  bool ended = false;  // the decoder has given out its last picture
  bool hasFrame = false;
  // The number of the current picture, or -1 before the first one and right after a seek.
  std::int64_t index = -1;
  // In ticks of the stream's time base; taken off each timestamp so that the clip's first picture
  // counts as 0.
  std::int64_t startTime = 0;
  SwsContext* scale = nullptr;

  std::tuple<int, int, int> scaleFrom{0, 0, -1};  // the size and format `scale` converts from

  ClipReaderState(std::shared_ptr<const Bytes> b, const std::atomic<bool>* c) : bytes(b), cancel(c), demuxer(b, c) {}

  // A conversion from the frame's size and format to RGBA of the clip's size.
  void OpenScale(const AVFrame& f) {
    sws_freeContext(scale);
    scale = sws_alloc_context();
    if (!scale) throw Error("out of memory for a picture conversion");
    av_opt_set_int(scale, "srcw", f.width, 0);
    av_opt_set_int(scale, "srch", f.height, 0);
    av_opt_set_int(scale, "src_format", f.format, 0);
    // The target is the clip's size even if the stream changes its picture size on the way, so the
    // caller's buffer keeps fitting.
    av_opt_set_int(scale, "dstw", info.width, 0);
    av_opt_set_int(scale, "dsth", info.height, 0);
    av_opt_set_int(scale, "dst_format", AV_PIX_FMT_RGBA, 0);
    av_opt_set_int(scale, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(scale, "threads", kConvertThreads, 0);
    if (sws_init_context(scale, nullptr, nullptr) < 0) {
      sws_freeContext(scale);
      // Null keeps the destructor from freeing it twice and makes the next CopyFrame try again.
      scale = nullptr;
      throw FormatError("the clip's pictures cannot be converted");
    }
    scaleFrom = {f.width, f.height, f.format};
  }
  ~ClipReaderState() { sws_freeContext(scale); }

  // Rounding absorbs coarse timestamps: at 30 frames a second and a time base of 1/1000, tick 33
  // gives 0.99 and so picture 1. A picture without a timestamp follows the one before it.
  std::int64_t IndexOf(const AVFrame& f) {
    const std::int64_t ts = f.best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return index + 1;
    return std::llround(double(ts - startTime) * av_q2d(stream->time_base) * info.frameRate);
  }

  // The next packet of the video stream into `packet`; false at the end (or a read error, which ends the stream).
  bool ReadPacket() {
    while (true) {
      const int read = av_read_frame(demuxer.format, packet.get());
      if (read < 0) {
        // A cancelled read must not pass for the end of the clip, which would make the pictures so
        // far look like all of them.
        if (demuxer.input.cancelled) throw Cancelled("the clip's reading was cancelled");
        return false;
      }
      if (packet->stream_index == stream->index) return true;
      // Packets of other streams, such as the sound, are released before the packet is filled
      // again.
      av_packet_unref(packet.get());
    }
  }

  // Asks the decoder for a picture first and feeds it one packet when it has none, until a picture
  // comes out. At the end of the packets a null packet is sent once, which makes the decoder give
  // out the pictures it still holds back; after those it reports the end.
  bool Next() {
    while (true) {
      const int got = avcodec_receive_frame(decoder.get(), frame.get());
      if (got == 0) {
        index = IndexOf(*frame);
        hasFrame = true;
        return true;
      }
      // Before the end, a decoding error just leads on to the next packet. After the end there is
      // nothing left to feed, so any error has to finish the loop.
      if (got == AVERROR_EOF || (got != AVERROR(EAGAIN) && endSent)) {
        ended = true;
        return false;
      }
      if (!packetHeld) {
        if (!ReadPacket()) {
          if (endSent) {
            ended = true;
            return false;
          }
          avcodec_send_packet(decoder.get(), nullptr);
          endSent = true;
          continue;
        }
        packetHeld = true;
      }
      const int sent = avcodec_send_packet(decoder.get(), packet.get());
      if (sent == AVERROR(EAGAIN)) continue;  // the decoder gives out a picture first
      // Taken, or refused as damaged: either way the packet is done with.
      av_packet_unref(packet.get());
      packetHeld = false;
    }
  }

  // Moves to a key frame at or before the target, from which DecodeTo decodes forward. Target 300
  // at 30 frames a second is 10 seconds, which is 10000 ticks past startTime at a time base of
  // 1/1000.
  void SeekBefore(std::int64_t target) {
    const double seconds = double(target) / info.frameRate;
    const std::int64_t ts = startTime + std::int64_t(seconds / av_q2d(stream->time_base));
    if (av_seek_frame(demuxer.format, stream->index, ts, AVSEEK_FLAG_BACKWARD) < 0) {
      // Without an index to seek by, start again from the first byte.
      avio_seek(demuxer.format->pb, 0, SEEK_SET);
      avformat_seek_file(demuxer.format, stream->index, INT64_MIN, 0, 0, 0);
    }
    // The decoder still holds reference pictures from the old place and, once sent the null
    // packet, takes no more input until it is flushed.
    avcodec_flush_buffers(decoder.get());
    if (packetHeld) av_packet_unref(packet.get());
    packetHeld = false;
    endSent = false;
    ended = false;
    // Below any valid target, so DecodeTo decodes at least one picture after a seek.
    index = -1;
  }
};

ClipReader::ClipReader(std::shared_ptr<const Bytes> bytes, const std::atomic<bool>* cancel) {
  QuietLibraries();
  // Checked before the demuxer is built, because its callbacks use the bytes without a test.
  if (!bytes || bytes->empty()) throw FormatError("the clip is empty");
  // Once state_ owns the state, a throw further down releases the demuxer and the decoder with it.
  state_ = std::make_unique<ClipReaderState>(bytes, cancel);
  ClipReaderState& s = *state_;
  AVFormatContext& format = *s.demuxer.format;
  const int video = av_find_best_stream(&format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) throw FormatError("the clip has no video stream");
  s.stream = format.streams[video];
  const AVCodecParameters& par = *s.stream->codecpar;
  if (!Listed(kVideoCodecs, par.codec_id)) {
    throw FormatError(std::string("the clip's video codec ") + avcodec_get_name(par.codec_id) +
                      " is not one this player decodes");
  }
  // The size sets the picture buffers, so it is bounded before anything is decoded for the caller.
  if (par.width < 1 || par.height < 1 || par.width > kMaxSide || par.height > kMaxSide) {
    throw FormatError("the clip's picture size " + std::to_string(par.width) + "x" + std::to_string(par.height) +
                      " is out of range");
  }
  s.info.width = par.width;
  s.info.height = par.height;
  s.info.frameRate = RateOf(format, *s.stream);
  // Refuses the 0 of RateOf as well; SeekBefore divides by this rate.
  if (!(s.info.frameRate > 0 && s.info.frameRate <= kMaxFrameRate))
    throw FormatError("the clip has no usable frame rate");
  s.startTime = s.stream->start_time == AV_NOPTS_VALUE ? 0 : s.stream->start_time;
  // The stream's own length is preferred, in its time base. The container's is in microseconds:
  // 2500000 gives 2.5 seconds.
  if (s.stream->duration != AV_NOPTS_VALUE && s.stream->duration > 0) {
    s.info.duration = double(s.stream->duration) * av_q2d(s.stream->time_base);
  } else if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
    s.info.duration = double(format.duration) / AV_TIME_BASE;
  }
  // Without a count in the container this is an estimate: 2.5 seconds at 30 frames a second gives
  // 75.
  s.info.frameCount = s.stream->nb_frames > 0 ? s.stream->nb_frames : std::llround(s.info.duration * s.info.frameRate);
  // Lets a clip cut short fail on opening rather than in the middle of playing.
  s.demuxer.CheckIndex(*s.stream);
  const int audio = av_find_best_stream(&format, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
  if (audio >= 0) {
    s.demuxer.CheckIndex(*format.streams[audio]);
    // Only notes that there is sound. An audio codec outside the list does not refuse the clip
    // here; ReadAudio throws for it.
    s.info.hasAudio = true;
  }
  s.decoder = OpenDecoder(*s.stream, kDecoderThreads);
}

// Defined here, where ClipReaderState is a complete type and can be deleted.
ClipReader::~ClipReader() = default;

const ClipInfo& ClipReader::Info() const { return state_->info; }

bool ClipReader::NextFrame() { return state_->Next(); }

std::int64_t ClipReader::FrameIndex() const { return state_->index; }

// Stops at the first picture whose index is at or past the target, and decodes nothing if it is
// already there. At 30 frames a second `ahead` is 60: from picture 100, target 160 is reached by
// decoding on, while 161 and 99 seek first.
bool ClipReader::DecodeTo(std::int64_t target) {
  ClipReaderState& s = *state_;
  const auto ahead = std::int64_t(kDecodeAheadSeconds * s.info.frameRate);
  // Past the last picture there is nothing to seek for.
  if (s.ended && target > s.index) return s.index >= 0;
  if (s.index > target || target > s.index + ahead) s.SeekBefore(target);
  while (s.index < target) {
    // The clip ended before the target; the answer is then whether the index got to 0 or more.
    if (!s.Next()) return s.index >= 0;
  }
  return true;
}

// The buffer must hold exactly width times height pixels. Before the first picture it is left
// untouched.
void ClipReader::CopyFrame(std::span<Color32> pixels) {
  ClipReaderState& s = *state_;
  const int w = s.info.width;
  const int h = s.info.height;
  if (pixels.size() != std::size_t(w) * std::size_t(h)) throw IndexError("the picture buffer does not fit the clip");
  if (!s.hasFrame) return;
  const AVFrame& f = *s.frame;
  // The conversion is kept from call to call and rebuilt only when the frame's size or format
  // changes.
  if (!s.scale || s.scaleFrom != std::tuple{f.width, f.height, f.format}) s.OpenScale(f);
  // The caller's pixels as the picture to fill, the last row first with a negative stride: the texture's rows run
  // bottom-up.
  FramePtr out(av_frame_alloc());
  if (!out) throw Error("out of memory for a picture conversion");
  auto* bytes = reinterpret_cast<std::uint8_t*>(pixels.data());
  // Wraps the caller's memory in a counted buffer. The empty callback leaves that memory to the
  // caller when `out` is freed.
  out->buf[0] = av_buffer_create(
      bytes, int(pixels.size_bytes()), [](void*, std::uint8_t*) {}, nullptr, 0);
  if (!out->buf[0]) throw Error("out of memory for a picture conversion");
  // For 4x3 pixels of 4 bytes the first row goes to byte 32 and the stride is -16, so the rows
  // land at 32, 16 and 0.
  out->data[0] = bytes + std::size_t(h - 1) * std::size_t(w) * sizeof(Color32);
  out->linesize[0] = -w * int(sizeof(Color32));
  out->width = w;
  out->height = h;
  out->format = AV_PIX_FMT_RGBA;
  const int scaled = sws_scale_frame(s.scale, out.get(), &f);
  if (scaled < 0) throw FormatError("the clip's picture cannot be converted (" + AvText(scaled) + ")");
}

// Gives false and leaves `planes` alone when the picture is not 8-bit 4:2:0 or not of the clip's
// size; CopyFrame converts such pictures.
bool ClipReader::SharePlanes(YuvPlanes& planes) {
  ClipReaderState& s = *state_;
  if (!s.hasFrame) return false;
  const AVFrame& f = *s.frame;
  if ((f.format != AV_PIX_FMT_YUV420P && f.format != AV_PIX_FMT_YUVJ420P) || f.width != s.info.width ||
      f.height != s.info.height) {
    return false;
  }
  // A new reference to the decoder's buffers, which the decoder leaves alone while it is held.
  AVFrame* held = av_frame_clone(&f);
  if (!held) throw Error("out of memory for a picture");
  // Frees the held frame with the last copy of `owner`, so the planes stay valid after the reader
  // moves on to other pictures.
  planes.owner = std::shared_ptr<const void>(held, [](const void* p) {
    auto* frame = static_cast<AVFrame*>(const_cast<void*>(p));
    av_frame_free(&frame);
  });
  planes.width = f.width;
  planes.height = f.height;
  // Full range comes either from the older pixel format that implies it or from the frame's color
  // range tag; an untagged picture counts as limited range.
  planes.fullRange = f.format == AV_PIX_FMT_YUVJ420P || f.color_range == AVCOL_RANGE_JPEG;
  // The decoder's rows run top-down: the bottom row is the last.
  for (int p = 0; p < 3; ++p) {
    // The stride is negative so that adding it climbs one row: with 720 rows of 1280 bytes, the
    // bottom starts at 719 * 1280 = 920320 and the stride is -1280.
    planes.stride[p] = -std::ptrdiff_t(held->linesize[p]);
    planes.bottom[p] = held->data[p] + std::ptrdiff_t(planes.PlaneHeight(p) - 1) * std::ptrdiff_t(held->linesize[p]);
  }
  return true;
}

// Gives the sound as interleaved floats at its own rate, or an empty track for a clip without any.
// A second demuxer over the same bytes leaves the position of the pictures as it is.
AudioTrack ClipReader::ReadAudio() {
  AudioTrack track;
  if (!state_->info.hasAudio) return track;
  Demuxer demuxer(state_->bytes, state_->cancel);
  const int index = av_find_best_stream(demuxer.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return track;
  const AVStream& stream = *demuxer.format->streams[index];
  const AVCodecParameters& par = *stream.codecpar;
  if (!Listed(kAudioCodecs, par.codec_id)) {
    throw FormatError(std::string("the clip's audio codec ") + avcodec_get_name(par.codec_id) +
                      " is not one this player decodes");
  }
  CodecPtr decoder = OpenDecoder(stream, 1);
  const int rate = decoder->sample_rate;
  const int inChannels = decoder->ch_layout.nb_channels;
  if (rate < kMinAudioRate || rate > kMaxAudioRate || inChannels < 1)
    throw FormatError("the clip's sound format is out of range");
  // Mono stays mono; anything with more than two channels, such as 5.1, is mixed down to stereo.
  track.channels = std::min(inChannels, 2);
  track.frequency = rate;
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, track.channels);
  SwrContext* made = nullptr;
  // The rate is the same on both sides, so only the channel layout and the sample format change.
  if (swr_alloc_set_opts2(&made, &outLayout, AV_SAMPLE_FMT_FLT, rate, &decoder->ch_layout, decoder->sample_fmt, rate, 0,
                          nullptr) < 0 ||
      swr_init(made) < 0) {
    swr_free(&made);
    throw FormatError("the clip's sound cannot be converted");
  }
  std::unique_ptr<SwrContext, ResampleDeleter> resample(made);
  // Counts single samples, not frames: a second of stereo at 48000 Hz takes 96000. Sound beyond
  // the limit is cut off.
  const auto limit = std::size_t(kMaxAudioSeconds * rate) * std::size_t(track.channels);
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  bool ended = false;
  bool decodedAny = false;
  // Appends every frame the decoder has ready; reaching the limit sets `ended`, which also stops
  // the packet loop.
  auto drain = [&] {
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      decodedAny = true;
      if (frame->ch_layout.nb_channels != inChannels || frame->sample_rate != rate) continue;  // a changed format
      const std::size_t at = track.samples.size();
      // An upper bound, not the exact count. The track grows by it and is trimmed after the
      // conversion: with room for 1056 and 1024 made, stereo grows by 2112 and keeps 2048.
      const int room = swr_get_out_samples(resample.get(), frame->nb_samples);
      if (room <= 0) continue;
      track.samples.resize(at + std::size_t(room) * std::size_t(track.channels));
      auto* out = reinterpret_cast<std::uint8_t*>(track.samples.data() + at);
      const int made = swr_convert(resample.get(), &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                   frame->nb_samples);
      // A failed conversion counts as nothing made, which takes the track back to its length
      // before this frame.
      track.samples.resize(at + std::size_t(std::max(made, 0)) * std::size_t(track.channels));
      if (track.samples.size() >= limit) {
        track.samples.resize(limit);
        ended = true;
        return;
      }
    }
  };
  while (!ended) {
    if (av_read_frame(demuxer.format, packet.get()) < 0) {
      if (demuxer.input.cancelled) throw Cancelled("the clip's reading was cancelled");
      // The null packet brings out the frames the decoder still holds back at the end of the
      // stream.
      avcodec_send_packet(decoder.get(), nullptr);
      drain();
      break;
    }
    if (packet->stream_index == index) {
      // A damaged packet is refused and skipped; the rest of the sound still plays.
      if (avcodec_send_packet(decoder.get(), packet.get()) == AVERROR(EAGAIN)) {
        // The decoder takes no packet until its output is collected, so the frames are drained and
        // the same packet is sent again.
        drain();
        avcodec_send_packet(decoder.get(), packet.get());
      }
      drain();
    }
    av_packet_unref(packet.get());
  }
  // Tells sound that is present but unreadable from a clip that has none, which returned an empty
  // track above.
  if (!decodedAny) throw FormatError("the clip's sound does not decode");
  return track;
}

}  // namespace platform::video
