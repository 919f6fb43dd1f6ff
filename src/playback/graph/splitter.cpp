#include "splitter.h"

#include "filesource.h"
#include "recordingstreams.h"

#include <algorithm>
#include <iterator>
#include <pthread.h>

namespace {
// Read-ahead like ffplay's: stop when every stream holds enough for a second of play, or when
// the queues together hold this much whatever their length (a stream that stalls must not make
// the others read the whole file into memory).
constexpr int64_t kMaxBufferedBytes = 16 * 1024 * 1024;
constexpr int kEnoughPackets = 25;
constexpr MediaTime kEnoughDuration = std::chrono::seconds(1);
// How long the demux thread sleeps when the queues are full before it looks again; consumers
// free room at frame rate, so this costs no read-ahead.
constexpr auto kFullPollInterval = std::chrono::milliseconds(10);
// A healthy recording opens in milliseconds; one that takes longer is damaged in a way no amount
// of reading mends, and the player must not wait on it.
constexpr auto kOpenBudget = std::chrono::seconds(5);
// When the headers do not say enough and the streams must be probed: the recorder's streams
// show their parameters in their first frames, far inside these bounds.
constexpr int64_t kProbeBytes = 2 * 1024 * 1024;
constexpr int64_t kProbeMicroseconds = 2 * 1000 * 1000;

const QByteArray kAcceptedContainers[] = {"avi", "mov,mp4,m4a,3gp,3g2,mj2"};

bool IsAvi(const AVFormatContext& format) { return QByteArray(format.iformat->name) == "avi"; }

// Probing the streams decodes their first frames, a third of the time an open takes on a 1080p
// recording. The recorder's headers already say what the decoders need: codec, picture size,
// sample rate and channels (the decoders find the pixel format themselves).
bool HeadersAreEnough(const AVFormatContext& format) {
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream& st = *format.streams[i];
    const AVCodecParameters& p = *st.codecpar;
    if (st.disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    if (p.codec_type == AVMEDIA_TYPE_VIDEO && (p.codec_id == AV_CODEC_ID_NONE || p.width <= 0 || p.height <= 0))
      return false;
    if (p.codec_type == AVMEDIA_TYPE_AUDIO &&
        (p.codec_id == AV_CODEC_ID_NONE || p.sample_rate <= 0 || p.ch_layout.nb_channels <= 0))
      return false;
  }
  return true;
}

avi::KeyTest KeyTestFor(AVCodecID codec) {
  switch (codec) {
    case AV_CODEC_ID_H264: return avi::H264Key;
    case AV_CODEC_ID_HEVC: return avi::HevcKey;
    case AV_CODEC_ID_MPEG4: return avi::Mpeg4Key;
    default: return nullptr;  // intra-only codecs, and any we cannot tell: every frame
  }
}

int64_t IndexEntryCount(const AVStream* st) { return avformat_index_get_entries_count(st); }

const AVIndexEntry* LastIndexEntry(AVStream* st) {
  const int n = avformat_index_get_entries_count(st);
  return n > 0 ? avformat_index_get_entry(st, n - 1) : nullptr;
}
}  // namespace

Splitter::Splitter() : input_(AddPin(QStringLiteral("Input"), PinDirection::Input)) {}

Splitter::~Splitter() {
  Abort();
  Join();
  CloseContainer();
}

int32_t Splitter::CheckInputType(const Pin& input, const MediaType& type) {
  if (&input != &input_ || type.major != mediatype::kStream) return hr::TypeNotAccepted;
  for (const QByteArray& c : kAcceptedContainers)
    if (type.subtype == c) return hr::Ok;
  return hr::TypeNotAccepted;
}

int32_t Splitter::CompleteConnect(Pin& pin) {
  if (&pin != &input_) return hr::Ok;
  auto* reader = Query<IAsyncReader>(&input_.ConnectedTo()->Owner());
  if (!reader) return hr::NoInterface;
  const QByteArray& container = input_.ConnectionType().subtype;
  if (format_ && reader_ == reader && containerName_ == container) return hr::Ok;  // prepared already
  return OpenContainer(*reader, container);
}

int32_t Splitter::PrepareFrom(Filter& upstream, std::stop_token stop) {
  if (input_.ConnectedTo()) return hr::WrongState;
  auto* reader = Query<IAsyncReader>(&upstream);
  if (!reader) return hr::NoInterface;
  for (Pin* pin : upstream.Pins()) {
    if (pin->Direction() != PinDirection::Output) continue;
    for (const MediaType& type : pin->MediaTypes())
      if (CheckInputType(input_, type) == hr::Ok) return OpenContainer(*reader, type.subtype, std::move(stop));
  }
  return hr::TypeNotAccepted;
}

void Splitter::BreakConnect(Pin& pin) {
  if (&pin == &input_) CloseContainer();
}

int32_t Splitter::OpenContainer(IAsyncReader& reader, const QByteArray& containerName, std::stop_token stop) {
  CloseContainer();
  reader_ = &reader;
  ioState_ = std::make_unique<ReaderIo>(reader);
  ioState_->deadline = std::chrono::steady_clock::now() + kOpenBudget;
  ioState_->stop = std::move(stop);
  ReaderIo& io = *ioState_;
  if (containerName == "avi") {
    aviLayout_ = avi::ReadLayout(reader, io.length, [&io] { return io.Interrupted(); });
    // A finished file whose chunks stop early ends there: libavformat would otherwise look for
    // an index through every byte of a zero-filled tail, gigabytes of it on a pre-allocated file.
    if (aviLayout_ && !aviLayout_->unfinished && aviLayout_->dataEnd > 0) io.length = aviLayout_->dataEnd;
    // A video header whose frame lasts decades puts every picture after the first out of reach
    // (and makes libavformat read that stream apart from the others): it is read as another
    // camera's, so durations, interleaving and seeking all follow sane times.
    if (aviLayout_) io.repairs = avi::RepairFramePeriods(*aviLayout_);
  }
  io_ = io.MakeContext();
  if (!io_) return CloseContainer(), hr::Fail;
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) return CloseContainer(), hr::Fail;
  ctx->pb = io_.get();
  ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
  ctx->interrupt_callback = {&ReaderIo::InterruptCallback, ioState_.get()};
  ctx->probesize = kProbeBytes;
  ctx->max_analyze_duration = kProbeMicroseconds;
  const QByteArray path = reader.Path().toUtf8();
  if (avformat_open_input(&ctx, path.constData(), DemuxerNamed(containerName), nullptr) < 0) {
    CloseContainer();  // avformat_open_input freed ctx on failure
    return hr::InvalidFileFormat;
  }
  format_.reset(ctx);
  const QByteArray name = format_->iformat->name;
  if (std::none_of(std::begin(kAcceptedContainers), std::end(kAcceptedContainers),
                   [&](const QByteArray& c) { return c == name; })) {
    CloseContainer();
    return hr::InvalidFileFormat;
  }
  // AVI keeps the telemetry in a stream of no media type; probing it for codec parameters would
  // read megabytes of the file at every open. It is data, and data needs no codec.
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_UNKNOWN)
      format_->streams[i]->codecpar->codec_type = AVMEDIA_TYPE_DATA;
  if (!HeadersAreEnough(*format_) && avformat_find_stream_info(format_.get(), nullptr) < 0) {
    CloseContainer();
    return hr::InvalidFileFormat;
  }
  if (IsAvi(*format_)) IndexFromChunks();
  // The open's bounds end with it: playing is stopped through Abort, not by the opener.
  io.deadline.reset();
  io.stop = {};
  containerName_ = containerName;
  ChooseStreams();
  SetTimes();
  ListKeyframes();
  packet_ = MakePacket();
  return hr::Ok;
}

void Splitter::IndexFromChunks() {
  walkedChunks_.clear();
  if (!aviLayout_ || aviLayout_->streams.size() != format_->nb_streams) return;
  bool indexed = false;
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && IndexEntryCount(format_->streams[i]) > 0)
      indexed = true;
  if (indexed && !aviLayout_->unfinished) {
    ioState_->EndAfterIndexedChunks(*format_);
    return;
  }
  // Without an index libavformat indexes what it reads as it goes and calls every video chunk a
  // keyframe, so a seek lands between keyframes. The chunk headers are enough to build the index
  // the writer never wrote: one read per chunk, whatever the chunk's size.
  std::vector<avi::KeyTest> tests(format_->nb_streams);
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      tests[i] = KeyTestFor(format_->streams[i]->codecpar->codec_id);
  ReaderIo& io = *ioState_;
  const avi::Chunks chunks = avi::WalkData(*reader_, io.length, *aviLayout_, tests, [&io] { return io.Interrupted(); });
  if (chunks.complete) io.length = std::min(io.length, chunks.dataEnd);
  walkedChunks_.assign(format_->nb_streams, 0);
  for (unsigned i = 0; i < format_->nb_streams; ++i) {
    AVStream* st = format_->streams[i];
    const avi::StreamHeader& header = aviLayout_->streams[i];
    const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    const avi::TimestampUnits units = avi::UnitsFor(header, st->codecpar->codec_id, video);
    const std::vector<avi::Chunk>& list = chunks.ofStream[i];
    if (IndexEntryCount(st) > 0) {
      walkedChunks_[i] = static_cast<int64_t>(list.size());
      continue;
    }
    int64_t counter = avi::CounterStart(header);
    bool anyKey = false;
    for (const avi::Chunk& c : list) {
      if (c.size > 0) {
        av_add_index_entry(st, c.position, counter, static_cast<int>(std::min<uint32_t>(c.size, INT32_MAX)), 0,
                           c.key ? AVINDEX_KEYFRAME : 0);
        anyKey = anyKey || c.key;
      }
      counter += units.Of(c.size);
    }
    if (!anyKey && IndexEntryCount(st) > 0) {
      // Nothing looked like a keyframe: start from the first chunk rather than nowhere.
      const AVIndexEntry* first = avformat_index_get_entry(st, 0);
      av_add_index_entry(st, first->pos, first->timestamp, first->size, 0, AVINDEX_KEYFRAME);
    }
    walkedChunks_[i] = static_cast<int64_t>(list.size());
  }
}

void Splitter::ChooseStreams() {
  const std::vector<int> played = recording::PlayedStreams(*format_, walkedChunks_);
  pinOfStream_.assign(format_->nb_streams, -1);
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (std::find(played.begin(), played.end(), static_cast<int>(i)) == played.end())
      format_->streams[i]->discard = AVDISCARD_ALL;  // telemetry has its own reader; covers and a third camera are not shown
  int videoCount = 0;
  for (int i : played) {
    AVStream* st = format_->streams[i];
    const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    Output o;
    o.streamIndex = i;
    o.timeBase = st->time_base;
    o.decodeOrderTimes = video && IsAvi(*format_);
    MediaType type;
    type.major = video ? mediatype::kVideo : mediatype::kAudio;
    type.subtype = avcodec_get_name(st->codecpar->codec_id);
    type.codec = CopyParameters(st->codecpar);
    type.timeBase = o.timeBase;
    type.streamIndex = i;
    type.decodeOrderTimes = o.decodeOrderTimes;
    if (video) type.frameRate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    const QString pinName = video ? QStringLiteral("Video %1").arg(++videoCount) : QStringLiteral("Audio");
    o.pin = &AddPin(QStringLiteral("%1 (stream %2)").arg(pinName).arg(i), PinDirection::Output, {type});
    pinOfStream_[i] = static_cast<int>(outputs_.size());
    outputs_.push_back(o);
  }
  seekOutput_ = outputs_.empty() ? -1 : 0;
  for (size_t i = 0; i < outputs_.size(); ++i)
    if (format_->streams[outputs_[i].streamIndex]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      seekOutput_ = static_cast<int>(i);
      break;
    }
}

MediaTime Splitter::StreamEnd(const Output& o) const {
  AVStream* st = format_->streams[o.streamIndex];
  int64_t endTicks = AV_NOPTS_VALUE;
  if (IsAvi(*format_)) {
    // The header's length is 0 in a file never finished and a guess in a cut one; the index
    // (read or rebuilt from the chunks) says what is there.
    const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) endTicks = o.startTicks + st->duration;
    if (const AVIndexEntry* last = LastIndexEntry(st); last && aviLayout_ && o.streamIndex < static_cast<int>(aviLayout_->streams.size())) {
      const avi::TimestampUnits units = avi::UnitsFor(aviLayout_->streams[o.streamIndex], st->codecpar->codec_id, video);
      const int64_t end = (last->timestamp + units.Of(static_cast<uint32_t>(last->size))) / std::max(1, units.sampleSize);
      endTicks = endTicks == AV_NOPTS_VALUE ? end : std::max(endTicks, end);
    }
  } else if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
    endTicks = o.startTicks + st->duration;
  }
  if (endTicks == AV_NOPTS_VALUE) return MediaTime::min();
  return mediatime::FromStreamTicks(endTicks, o.timeBase);
}

void Splitter::SetTimes() {
  std::vector<int> played;
  for (const Output& o : outputs_) played.push_back(o.streamIndex);
  fileStart_ = recording::Origin(*format_, played, aviLayout_);
  MediaTime end{0};
  bool known = false;
  for (Output& o : outputs_) {
    o.startTicks = recording::StartTicks(*format_, o.streamIndex, aviLayout_);
    o.offsetTicks = mediatime::ToStreamTicks(fileStart_, o.timeBase);
    const MediaTime e = StreamEnd(o);
    if (e == MediaTime::min()) continue;
    end = known ? std::max(end, e) : e;
    known = true;
  }
  if (known) {
    duration_ = end - fileStart_;
  } else if (format_->duration != AV_NOPTS_VALUE) {
    duration_ = mediatime::FromAvTime(format_->duration);
  }
  duration_ = std::max(duration_, MediaTime(0));
}

// Read once while connecting: a seek asks for them on the UI thread, which must not touch the
// demuxer's index while the demux thread reads (and may add to it).
void Splitter::ListKeyframes() {
  for (Output& o : outputs_) {
    AVStream* st = format_->streams[o.streamIndex];
    o.video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    o.keyframes.clear();
    if (!o.video) continue;
    const int count = avformat_index_get_entries_count(st);
    for (int i = 0; i < count; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      if (e && (e->flags & AVINDEX_KEYFRAME) && e->timestamp != AV_NOPTS_VALUE)
        o.keyframes.push_back(mediatime::FromStreamTicks(e->timestamp - o.offsetTicks, o.timeBase));
    }
    std::sort(o.keyframes.begin(), o.keyframes.end());
    o.keyframes.erase(std::unique(o.keyframes.begin(), o.keyframes.end()), o.keyframes.end());
  }
}

void Splitter::CloseContainer() {
  for (const Output& o : outputs_)
    if (o.pin->ConnectedTo()) return;  // the graph disconnects outputs first; never strand a peer
  format_.reset();
  io_.reset();
  ioState_.reset();
  aviLayout_.reset();
  walkedChunks_.clear();
  RemovePins(PinDirection::Output);
  outputs_.clear();
  pinOfStream_.clear();
  seekOutput_ = -1;
  reader_ = nullptr;
  containerName_.clear();
  fileStart_ = MediaTime(0);
  duration_ = MediaTime(0);
}

void Splitter::StartStreaming(const StreamingContext&) {
  if (!format_ || thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    aborted_ = false;
  }
  ioState_->aborted = false;
  format_->pb->error = 0;  // a read the last abort cut short
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "demux");
    ReadLoop();
  });
}

void Splitter::Abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  // Whatever the demux thread is reading (a zero-filled tail is read a byte at a time by the
  // AVI demuxer's resync) fails at its next read.
  if (ioState_) ioState_->aborted = true;
  wake_.notify_all();
}

void Splitter::Join() {
  if (thread_.joinable()) thread_.join();
}

SeekTarget Splitter::TargetFor(const Output& output, MediaTime position, int serial, SeekMode mode) const {
  SeekTarget t;
  t.serial = serial;
  t.position = position;
  t.mode = mode;
  const auto after = std::upper_bound(output.keyframes.begin(), output.keyframes.end(), position);
  if (after != output.keyframes.begin()) t.keyframe = *std::prev(after);
  return t;
}

bool Splitter::Continue(MediaTime target, int serial, SeekMode mode) {
  if (!format_) return false;
  bool any = false;
  for (const Output& o : outputs_) {
    Pin* peer = o.pin->ConnectedTo();
    if (!peer) continue;
    auto* input = Query<ISeekableInput>(&peer->Owner());
    const SeekTarget t = TargetFor(o, target, serial, mode);
    // Without the keyframe a restart would begin at, going on could take far longer than it.
    if (!input || (o.video && !t.keyframe) || !input->ContinueSeek(*peer, t)) return false;
    any = true;
  }
  // The demux thread reads on as it was: the packets it delivers carry the restart's serial,
  // which the decoders take as that of the latest target.
  return any;
}

void Splitter::Seek(MediaTime target, int serial, SeekMode mode) {
  // Downstream first: once the demux thread sees the request it delivers the new serial's
  // packets at once, and a queue still on the old serial would drop them, keyframe included.
  for (const Output& o : outputs_) {
    Pin* peer = o.pin->ConnectedTo();
    if (!peer) continue;
    if (auto* input = Query<ISeekableInput>(&peer->Owner()))
      input->RestartSeek(*peer, TargetFor(o, target, serial, mode));
    else
      DeliverFlush(*o.pin, serial, target);
  }
  {
    std::lock_guard lock(mutex_);
    // A request the demux thread has not taken yet is simply replaced: only the latest target
    // is read for.
    pendingSeek_ = SeekRequest{target, serial};
    requestedSerial_ = serial;
    dataEnd_.reset();
  }
  wake_.notify_all();
}

std::optional<MediaTime> Splitter::EndOfData() const {
  std::lock_guard lock(mutex_);
  if (pendingSeek_ || dataEndSerial_ != requestedSerial_) return std::nullopt;
  return dataEnd_;
}

bool Splitter::EnoughBuffered() const {
  int64_t bytes = 0;
  bool allEnough = true;
  bool any = false;
  for (const Output& o : outputs_) {
    Pin* peer = o.pin->ConnectedTo();
    if (!peer) continue;
    any = true;
    const Backlog b = peer->Owner().InputBacklog(*peer);
    bytes += b.bytes;
    // AVI's audio chunks carry no duration; a count is all there is to go by then.
    const bool enough = b.packets > kEnoughPackets && (b.duration.count() == 0 || b.duration > kEnoughDuration);
    if (!enough) allEnough = false;
  }
  return any && (bytes > kMaxBufferedBytes || allEnough);
}

void Splitter::DeliverEndOfStream(int serial, MediaTime segmentStart) {
  for (const Output& o : outputs_) {
    MediaSample eos;
    eos.serial = serial;
    eos.segmentStart = segmentStart;
    eos.endOfStream = true;
    Deliver(*o.pin, std::move(eos));
  }
}

void Splitter::ReadLoop() {
  bool atEnd = false;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (aborted_) return;
      if (!pendingSeek_ && (atEnd || EnoughBuffered())) {
        if (atEnd)
          wake_.wait(lock, [this] { return aborted_ || pendingSeek_; });
        else
          wake_.wait_for(lock, kFullPollInterval);
        continue;
      }
      if (pendingSeek_) {
        const SeekRequest request = *pendingSeek_;
        pendingSeek_.reset();
        lock.unlock();
        // Backward to the keyframe at or before the target on the front camera; the decoders
        // drop what precedes it. Naming the stream keeps a cover picture (libavformat's first
        // video stream) out of the choice.
        if (seekOutput_ >= 0) {
          const Output& o = outputs_[seekOutput_];
          // The frame that covers the target, not the nearest one: with every frame a keyframe
          // (MJPEG) a target past a frame's middle would otherwise skip that frame.
          int64_t ticks = mediatime::ToStreamTicks(request.target, o.timeBase);
          if (mediatime::FromStreamTicks(ticks, o.timeBase) > request.target) --ticks;
          const int64_t ts = ticks + o.offsetTicks;
          format_->pb->error = 0;
          avformat_seek_file(format_.get(), o.streamIndex, INT64_MIN, ts, ts, 0);
        }
        serial_ = request.serial;
        segmentStart_ = request.target;
        lastSampleEnd_ = MediaTime::min();
        atEnd = false;
        continue;
      }
    }
    const int r = av_read_frame(format_.get(), packet_.get());
    if (r < 0) {
      if (r == AVERROR(EAGAIN)) continue;
      if (ioState_->aborted) return;
      // End of file, or a damaged tail: either way nothing more can be read from here.
      DeliverEndOfStream(serial_, segmentStart_);
      {
        std::lock_guard lock(mutex_);
        dataEndSerial_ = serial_;
        dataEnd_ = lastSampleEnd_ == MediaTime::min() ? MediaTime(0) : lastSampleEnd_;
      }
      atEnd = true;
      continue;
    }
    const int index = packet_->stream_index;
    const int out = index >= 0 && index < static_cast<int>(pinOfStream_.size()) ? pinOfStream_[index] : -1;
    if (out < 0 || !outputs_[out].pin->ConnectedTo()) {
      av_packet_unref(packet_.get());
      continue;
    }
    const Output& o = outputs_[out];
    AVPacket& p = *packet_;
    if (p.pts != AV_NOPTS_VALUE) p.pts -= o.offsetTicks;
    if (p.dts != AV_NOPTS_VALUE) p.dts -= o.offsetTicks;
    // The decode time, carried through the decoder with the picture, lets it line its pictures
    // up with these times again after a frame it could not decode.
    if (o.decodeOrderTimes) p.pts = p.dts;
    MediaSample s;
    s.serial = serial_;
    s.segmentStart = segmentStart_;
    const int64_t ts = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
    s.start = ts != AV_NOPTS_VALUE ? mediatime::FromStreamTicks(ts, o.timeBase) : MediaTime(0);
    s.duration = mediatime::FromStreamTicks(p.duration, o.timeBase);
    lastSampleEnd_ = std::max(lastSampleEnd_, s.start + s.duration);
    s.packet = MakePacket();
    av_packet_move_ref(s.packet.get(), packet_.get());
    Deliver(*o.pin, std::move(s));
  }
}
