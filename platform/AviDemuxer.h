#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

// A count of a file's video packets while it runs: how far through the
// file it is, and a stop asked for (the opening then fails, Stopped).
struct AviCounting {
  std::atomic<int> Percent{0};
  std::atomic<bool> Stop{false};
};

// An AVI file's first video stream as libavformat's own AVI demuxer reads
// it, after the probe a player makes (avformat_find_stream_info): the
// packets, their times and the seeks are the demuxer's, so what a decoder
// makes of them is what a player built on libav shows. A frame's place is
// its packet's time counted from the stream's first packet (each chunk of
// the stream is a frame's place; an empty chunk, a dropped frame, is a
// place without a packet). Only local files are opened: the path is never
// read as another protocol's address.
class AviDemuxer {
public:
  enum Result { Ok, CannotOpen, NoVideo, Stopped };
  // Opens the file and counts its frames (a file without a usable index is
  // read whole for that): counting, when given, hears a stop and tells how
  // far the count is.
  static std::unique_ptr<AviDemuxer> Open(const QString& path, Result* result = nullptr,
                                          AviCounting* counting = nullptr);
  // The file opened again for a reading of its own, its frames as an
  // earlier opening counted them: nothing is counted again.
  static std::unique_ptr<AviDemuxer> Reopen(const QString& path, int64_t frameCount);
  ~AviDemuxer();
  AviDemuxer(const AviDemuxer&) = delete;
  AviDemuxer& operator=(const AviDemuxer&) = delete;

  AVStream* Video() const { return FVideo; }
  // The size the stream's header states (the probe may take another from a
  // damaged first picture).
  int StatedWidth() const { return FStatedWidth; }
  int StatedHeight() const { return FStatedHeight; }
  // The frames the stream has: to its last packet's time, as a player
  // plays it (found from the demuxer's index near the end where it has one).
  int64_t FrameCount() const { return FFrameCount; }
  // The next packet of the video stream, its time (dts and pts) in places
  // from the first packet's; false at the end or on a read error.
  bool Read(AVPacket* packet);
  // The first packet's time, which places count from: known once a packet
  // was read, or given (another reader of the file found it).
  int64_t Origin() const { return FOrigin; }
  void SetOrigin(int64_t origin)
  {
    FOrigin = origin;
    FOriginKnown = true;
  }
  // The places of the first chunks holding data (at most `most`) as the
  // file's index lists them, from the first packet's on: what the stream
  // held when it was written, where a damaged chunk header drops a packet
  // from the reading. A file without an index of its own: from the data
  // list's chunks, where an empty chunk whose data follows it (its size
  // lost) held a packet. Empty when neither lists the first packet.
  std::vector<int64_t> ListedPlaces(size_t most) const;
  // To the key packet at or before the place, by the demuxer's index;
  // false when the demuxer cannot seek there.
  bool SeekTo(int64_t place);
  // A decoder for the stream, set up as a player's from the probe's
  // parameters; threads 0 lets libavcodec choose. Null when there is no
  // decoder for the stream here.
  struct DecoderDeleter {
    void operator()(AVCodecContext* context) const;
  };
  using Decoder = std::unique_ptr<AVCodecContext, DecoderDeleter>;
  Decoder OpenDecoder(int threads) const;
  // Hands a packet (null: the end) to the decoder. A picture refused for a
  // size past the limit leaves some decoders (VP9's) without any size for
  // good, where a player's decoder, which has no limit, goes on at the next
  // key frame: such a decoder is replaced by a fresh one, which does that.
  int Send(Decoder& decoder, const AVPacket* packet) const;
  // Whether a decoder for the stream's format is installed.
  bool Decodable() const;

private:
  // The file opened (and probed, as a player's), its video stream found;
  // the length not yet taken.
  static std::unique_ptr<AviDemuxer> OpenStreams(const QString& path, Result& why, bool probe = true);
  AviDemuxer() = default;
  // The last video packet's time from the first's (-1: no packet), read
  // from the start (byIndex: from the index's last entry on where it is
  // usable); the reading is left anywhere. kUnread: the index misled and
  // the demuxer cannot seek back to count from the start.
  static constexpr int64_t kUnread = INT64_MIN;
  // The count was stopped (counting's Stop).
  static constexpr int64_t kStopped = INT64_MIN + 1;
  int64_t LastPacketTime(bool byIndex, AviCounting* counting);
  // Whether every index entry's chunk header states the entry's size, and
  // reading the data would pass from each listed chunk to the next.
  bool IndexMatchesChunks();
  // Whether the demuxer hands out each chunk as one packet, whatever its
  // data holds (known once the first packet is read).
  bool PacketsAreChunks() const;
  // ListedPlaces from the data list's chunks; indexed: an index chunk
  // follows the list.
  std::vector<int64_t> ChunkPlaces(size_t most, bool& indexed) const;
  QByteArray FPath; // the file's name, encoded for the system
  AVFormatContext* FFormat = nullptr;
  AVStream* FVideo = nullptr;
  int64_t FOrigin = 0; // the first packet's time
  bool FOriginKnown = false;
  int64_t FFrameCount = 0;
  int FStatedWidth = 0, FStatedHeight = 0;
};
