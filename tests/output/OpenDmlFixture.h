#pragma once

// An AVI file laid out as files past 1 GiB are (a RIFF "AVI " part and
// "AVIX" parts, each with a "movi" list ending in a standard index "ix00",
// a super index "indx" in the stream's header list, "dmlh" with the whole
// frame count, and "idx1" for the first part only), made from a small plain
// AVI of one video stream by putting its chunks into parts of the given
// sizes. What real writers do only past 1 GiB, at a size a test can hold.
#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

struct OpenDmlFile {
  QByteArray Bytes;
  int SuperIndexData = 0;          // where the "indx" data starts
  std::vector<int> StandardIndexes; // where each part's "ix00" chunk header starts
  std::vector<int> Parts;           // where each part's RIFF header starts
  int Idx1 = 0;                     // where the "idx1" chunk header starts
  int TotalFrames = 0;
};

namespace OpenDmlDetail {

inline uint32_t Get32(const QByteArray& b, int at)
{
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k)
    v |= uint32_t(uint8_t(b[at + k])) << (8 * k);
  return v;
}

inline void Put32(QByteArray& b, int at, uint32_t v)
{
  for (int k = 0; k < 4; ++k)
    b[at + k] = static_cast<char>(v >> (8 * k));
}

inline QByteArray Le32(uint32_t v)
{
  QByteArray b(4, '\0');
  Put32(b, 0, v);
  return b;
}

inline QByteArray Le64(uint64_t v) { return Le32(static_cast<uint32_t>(v)) + Le32(static_cast<uint32_t>(v >> 32)); }

inline QByteArray Chunk(const char* id, const QByteArray& data)
{
  QByteArray c = QByteArray(id, 4) + Le32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() & 1)
    c += '\0';
  return c;
}

inline QByteArray List(const char* type, const char* form, const QByteArray& content)
{
  return QByteArray(type, 4) + Le32(static_cast<uint32_t>(content.size() + 4)) + QByteArray(form, 4) + content;
}

struct Plain {
  QByteArray Avih, Strh, Strf;
  struct Frame {
    QByteArray Id, Data;
    bool Key = false;
    // A palette change ("00pc"): it goes into the data before the frame it
    // applies to, but into no standard index (those list pictures only).
    bool PaletteChange() const { return Id.endsWith("pc"); }
  };
  std::vector<Frame> Frames;
};

// The children of the list or RIFF whose data runs from begin to end.
template <typename Visit>
void Walk(const QByteArray& b, int begin, int end, Visit visit)
{
  for (int pos = begin; pos + 8 <= end;) {
    const uint32_t size = Get32(b, pos + 4);
    visit(b.mid(pos, 4), pos + 8, static_cast<int>(size));
    pos += 8 + static_cast<int>(size) + static_cast<int>(size & 1);
  }
}

inline Plain ReadPlain(const QByteArray& b)
{
  Plain p;
  if (b.left(4) != "RIFF" || b.mid(8, 4) != "AVI ")
    throw std::runtime_error("not an AVI file");
  std::vector<bool> keys;
  Walk(b, 12, b.size(), [&](const QByteArray& id, int data, int size) {
    const QByteArray form = b.mid(data, 4);
    if (id == "LIST" && form == "hdrl") {
      Walk(b, data + 4, data + size, [&](const QByteArray& hid, int hdata, int hsize) {
        if (hid == "avih")
          p.Avih = b.mid(hdata, hsize);
        else if (hid == "LIST" && b.mid(hdata, 4) == "strl") {
          if (!p.Strh.isEmpty())
            throw std::runtime_error("more than one stream");
          Walk(b, hdata + 4, hdata + hsize, [&](const QByteArray& sid, int sdata, int ssize) {
            if (sid == "strh")
              p.Strh = b.mid(sdata, ssize);
            else if (sid == "strf")
              p.Strf = b.mid(sdata, ssize);
          });
        }
      });
    } else if (id == "LIST" && form == "movi") {
      Walk(b, data + 4, data + size, [&](const QByteArray& cid, int cdata, int csize) {
        if (cid.startsWith("00"))
          p.Frames.push_back({cid, b.mid(cdata, csize)});
      });
    } else if (id == "idx1") {
      for (int e = data; e + 16 <= data + size; e += 16)
        if (b.mid(e, 2) == "00")
          keys.push_back((Get32(b, e + 4) & 0x10) != 0);
    }
  });
  if (keys.size() != p.Frames.size() || p.Avih.size() < 56 || p.Strh.size() < 56)
    throw std::runtime_error("unexpected layout");
  for (size_t i = 0; i < keys.size(); ++i)
    p.Frames[i].Key = keys[i];
  return p;
}

} // namespace OpenDmlDetail

// parts: the frames of each RIFF part, in order; they must add up to the
// plain file's frames.
inline OpenDmlFile MakeOpenDml(const QByteArray& plainAvi, const std::vector<int>& parts)
{
  using namespace OpenDmlDetail;
  const Plain plain = ReadPlain(plainAvi);
  int total = 0;
  for (int n : parts)
    total += n;
  if (total != std::count_if(plain.Frames.begin(), plain.Frames.end(),
                             [](const Plain::Frame& f) { return !f.PaletteChange(); }))
    throw std::runtime_error("the parts do not hold every frame");
  OpenDmlFile out;
  out.TotalFrames = total;

  QByteArray avih = plain.Avih;
  Put32(avih, 16, static_cast<uint32_t>(parts.at(0))); // the main header counts the first part
  QByteArray strh = plain.Strh;
  Put32(strh, 32, static_cast<uint32_t>(total));
  // The super index: 4 longs an entry, an index of indexes, "00dc"'s.
  const QByteArray indxHead = QByteArray("\x04\x00\x00\x00", 4) + Le32(static_cast<uint32_t>(parts.size())) +
                              plain.Frames.at(0).Id + QByteArray(12, '\0');
  const QByteArray indx = indxHead + QByteArray(static_cast<int>(16 * parts.size()), '\0');
  const QByteArray strl = List("LIST", "strl", Chunk("strh", strh) + Chunk("strf", plain.Strf) + Chunk("indx", indx));
  QByteArray dmlh(248, '\0');
  Put32(dmlh, 0, static_cast<uint32_t>(total));
  const QByteArray hdrl = List("LIST", "hdrl", Chunk("avih", avih) + strl + List("LIST", "odml", Chunk("dmlh", dmlh)));

  QByteArray& b = out.Bytes;
  b = QByteArray("RIFF") + Le32(0) + QByteArray("AVI ") + hdrl;
  out.SuperIndexData = b.indexOf("indx") + 8;
  size_t next = 0;
  for (size_t part = 0; part < parts.size(); ++part) {
    const int riff = part == 0 ? 0 : b.size();
    if (part > 0)
      b += QByteArray("RIFF") + Le32(0) + QByteArray("AVIX");
    out.Parts.push_back(riff);
    const int movi = b.size() + 8; // where "movi" stands: the offsets' base
    b += QByteArray("LIST") + Le32(0) + QByteArray("movi");
    QByteArray entries, idx1;
    for (int i = 0; i < parts[part]; ++next) {
      const Plain::Frame& f = plain.Frames[next];
      const int header = b.size();
      b += Chunk(f.Id.constData(), f.Data);
      if (f.PaletteChange()) {
        idx1 += f.Id + Le32(0x100) + Le32(static_cast<uint32_t>(header - movi)) +
                Le32(static_cast<uint32_t>(f.Data.size()));
        continue;
      }
      ++i;
      entries += Le32(static_cast<uint32_t>(header + 8 - movi)) +
                 Le32(static_cast<uint32_t>(f.Data.size()) | (f.Key ? 0u : 0x80000000u));
      idx1 += f.Id + Le32(f.Key ? 0x10 : 0) + Le32(static_cast<uint32_t>(header - movi)) +
              Le32(static_cast<uint32_t>(f.Data.size()));
    }
    // The standard index: 2 longs an entry, an index of chunks.
    const int ix = b.size();
    const QByteArray ixData = QByteArray("\x02\x00\x00\x01", 4) + Le32(static_cast<uint32_t>(parts[part])) +
                              plain.Frames.at(0).Id + Le64(static_cast<uint64_t>(movi)) + Le32(0) + entries;
    b += Chunk("ix00", ixData);
    out.StandardIndexes.push_back(ix);
    Put32(b, movi - 4, static_cast<uint32_t>(b.size() - movi));
    if (part == 0) {
      out.Idx1 = b.size();
      b += Chunk("idx1", idx1);
    }
    Put32(b, riff + 4, static_cast<uint32_t>(b.size() - riff - 8));
    const int entry = out.SuperIndexData + indxHead.size() + 16 * static_cast<int>(part);
    const QByteArray place = Le64(static_cast<uint64_t>(ix)) + Le32(static_cast<uint32_t>(8 + ixData.size())) +
                             Le32(static_cast<uint32_t>(parts[part]));
    b.replace(entry, 16, place);
  }
  return out;
}
