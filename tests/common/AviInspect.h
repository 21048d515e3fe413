#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A reader of the AVI files the tests write, independent of the program's
// own RIFF code: it lists the stream headers and formats, the "movi" chunks
// and the "idx1" entries by walking the bytes.
struct AviInspect {
  struct Chunk {
    std::string Id;
    uint32_t Size = 0;
    int64_t Offset = 0; // of the data
  };
  struct Stream {
    QByteArray Strh;
    QByteArray Strf;
  };
  struct IndexEntry {
    std::string Id;
    uint32_t Flags = 0;
    uint32_t Offset = 0;
    uint32_t Size = 0;
  };

  QByteArray Bytes;
  std::string Form;
  QByteArray Avih;
  std::vector<Stream> Streams;
  std::vector<Chunk> Movi;
  int64_t MoviStart = 0; // offset of the "movi" form type
  std::vector<IndexEntry> Index;
  bool Valid = false;

  static uint32_t U32(const QByteArray& b, int64_t at)
  {
    uint32_t v = 0;
    if (at + 4 <= b.size())
      std::memcpy(&v, b.constData() + at, 4);
    return v;
  }
  static uint16_t U16(const QByteArray& b, int64_t at)
  {
    uint16_t v = 0;
    if (at + 2 <= b.size())
      std::memcpy(&v, b.constData() + at, 2);
    return v;
  }
  static std::string Id(const QByteArray& b, int64_t at) { return b.mid(at, 4).toStdString(); }

  explicit AviInspect(QByteArray bytes) : Bytes(std::move(bytes))
  {
    if (Bytes.size() < 12 || Id(Bytes, 0) != "RIFF" || U32(Bytes, 4) + 8 != static_cast<uint32_t>(Bytes.size()))
      return;
    Form = Id(Bytes, 8);
    Walk(12, Bytes.size(), "");
    Valid = true;
  }

  void Walk(int64_t pos, int64_t end, const std::string& list)
  {
    while (pos + 8 <= end) {
      const std::string id = Id(Bytes, pos);
      const uint32_t size = U32(Bytes, pos + 4);
      const int64_t data = pos + 8;
      if (id == "LIST") {
        const std::string form = Id(Bytes, data);
        if (form == "strl")
          Streams.push_back({});
        if (form == "movi")
          MoviStart = data;
        Walk(data + 4, data + size, form);
      } else if (list == "hdrl" && id == "avih") {
        Avih = Bytes.mid(data, size);
      } else if (list == "strl" && id == "strh") {
        Streams.back().Strh = Bytes.mid(data, size);
      } else if (list == "strl" && id == "strf") {
        Streams.back().Strf = Bytes.mid(data, size);
      } else if (list == "movi") {
        Movi.push_back({id, size, data});
      } else if (id == "idx1") {
        for (int64_t e = data; e + 16 <= data + size; e += 16)
          Index.push_back({Id(Bytes, e), U32(Bytes, e + 4), U32(Bytes, e + 8), U32(Bytes, e + 12)});
      }
      pos = data + size + (size & 1);
    }
  }
  // strh fields by byte offset: fccType 0, fccHandler 4, dwScale 20, dwRate 24,
  // dwLength 32, dwSuggestedBufferSize 36, dwQuality 40, dwSampleSize 44, rcFrame 48.
  uint32_t Strh(int stream, int at) const { return U32(Streams[stream].Strh, at); }
};
