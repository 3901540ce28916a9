/*
 * Turns a recorded run into bytes and back, and expresses input frames as lists of changes.
 * DiffInput derives the changes between two frames, and ApplyOps and ApplyPublished replay them
 * onto a running frame. For storage the content is written field by field, deflated, and wrapped
 * in a header and a checksum; decoding checks the wrapper first, then unpacks and range-checks the
 * fields. Writer and Reader, WriteOp and ReadOp, and NameTable and NameReader are mirrored pairs:
 * a change in the order or width of a field on one side must be made on the other, with a new
 * kReplayFormat.
 */
#include "game/replay/ReplayFile.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace {

constexpr char kMagic[4] = {'T', 'W', 'R', 'P'};
// Size of the 64-bit hash that closes the file; the hash covers all the bytes before it.
constexpr std::size_t kChecksumBytes = 8;
constexpr double kMicro = 1e6;

// Frame flags: how the frame's clock step is stored, and whether ops follow.
constexpr std::uint8_t kDtSame = 0, kDtMicros = 1, kDtRaw = 2, kDtMask = 3, kHasOps = 4, kHasPublished = 8;
// Bits of the one byte that holds a pointer's state; ReadOp refuses a byte with any higher bit
// set.
constexpr std::uint8_t kPointerDown = 1, kPointerPresent = 2;

// ---------------------------------------------------------------- writing

class Writer {
public:
    std::string out;

    void U8(std::uint8_t v) { out.push_back(char(v)); }
    void U16(std::uint16_t v) { Raw(v); }
    void I32(std::int32_t v) { Raw(v); }
    void U64(std::uint64_t v) { Raw(v); }
    void F32(float v) { Raw(v); }
    void F64(double v) { Raw(v); }
    // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
    // 0x02, and a value below 128 takes a single byte.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            U8(std::uint8_t(v | 0x80));
            v >>= 7;
        }
        U8(std::uint8_t(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. Var alone would spend ten bytes on -1.
    void ZigZag(std::int64_t v) { Var((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    // The length goes first, so the text may hold any byte, zeros included.
    void Text(std::string_view s) {
        Var(s.size());
        out.append(s);
    }
    void Vec3(const glm::vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }

private:
    template <class T>
    void Raw(T v) {
        static_assert(std::endian::native == std::endian::little, "replay files are little-endian");
        char b[sizeof(T)];
        // Copied byte by byte, since a value may land at an unaligned place in the string.
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
};

// Names are written once: a reference is an index in the names seen so far, and the next free
// index is followed by the new name.
class NameTable {
public:
    void Write(Writer& w, const std::string& name) {
        // The size is taken before the insertion, so a new name gets the next free index and a
        // known one keeps its own. Writing "a", "b", "a" stores 0 with the text, 1 with the text,
        // then 0 alone.
        auto [it, added] = index_.emplace(name, index_.size());
        w.Var(it->second);
        if (added) w.Text(name);
    }

private:
    std::map<std::string, std::size_t> index_;
};

void WriteOp(Writer& w, NameTable& names, const ReplayOp& op) {
    using K = ReplayOp::Kind;
    // The kind is stored as its number, so the order of ReplayOp::Kind is part of the file format.
    // Only the fields that the kind uses follow it; ReadOp has to take the same ones in the same
    // order.
    w.U8(std::uint8_t(op.kind));
    switch (op.kind) {
        case K::KeyDown:
        case K::KeyUp:
        case K::Press:
        case K::Release:
        case K::AxisClear:
        case K::Click:
            names.Write(w, op.name);
            break;
        case K::Axis:
        case K::SetControl:
            names.Write(w, op.name);
            w.F32(op.value);
            break;
        case K::Acceleration:
            w.Vec3(op.vector);
            break;
        case K::PointerGone:
            // Ids are signed, hence the zigzag form; a pointer that is gone needs no more than its
            // id.
            w.ZigZag(op.pointer.id);
            break;
        case K::PointerSet:
        case K::PointerQueued:
            w.ZigZag(op.pointer.id);
            w.F32(op.pointer.position.x);
            w.F32(op.pointer.position.y);
            w.U8(std::uint8_t((op.pointer.down ? kPointerDown : 0) |
                              (op.pointer.present ? kPointerPresent : 0)));
            break;
        case K::Count:
            break;
    }
}

// A quaternion's parts as whole steps of 1/32767: the ghost needs no more.
std::int16_t Unit16(float v) {
    // The clamp keeps a part that rounding pushed just past 1 from overflowing 16 bits. 1 becomes
    // 32767, and 0.5 becomes 16384.
    return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Holds a view only, so the bytes must outlive the reader.
    explicit Reader(std::string_view in) : in_(in) {}

    bool failed() const { return !why_.empty(); }
    const std::string& why() const { return why_; }
    std::size_t left() const { return in_.size() - at_; }
    void Fail(std::string why) {
        // The first reason stays: later failures are usually only its consequences.
        if (why_.empty()) why_ = std::move(why);
    }

    std::uint8_t U8() { return Raw<std::uint8_t>(); }
    std::uint16_t U16() { return Raw<std::uint16_t>(); }
    std::int32_t I32() { return Raw<std::int32_t>(); }
    std::uint64_t U64() { return Raw<std::uint64_t>(); }
    float F32() { return Raw<float>(); }
    double F64() { return Raw<double>(); }
    // A float that must be a real number (no NaN, no infinity).
    float Finite32(const char* what) {
        float v = F32();
        // The value is returned even when refused, so callers rely on failed() and not on the
        // number.
        if (!std::isfinite(v)) Fail(std::string("not a number: ") + what);
        return v;
    }
    double Finite64(const char* what) {
        double v = F64();
        if (!std::isfinite(v)) Fail(std::string("not a number: ") + what);
        return v;
    }
    std::uint64_t Var() {
        std::uint64_t v = 0;
        // Ten bytes at most, with shifts 0 to 63. If the tenth still asks for more, the number is
        // refused, which also bounds the loop on damaged input.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = U8();
            if (failed()) return 0;
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number runs on too long");
        return 0;
    }
    std::int64_t ZigZag() {
        std::uint64_t v = Var();
        // Undoes Writer::ZigZag: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
        return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
    }
    // A count that is at most `max`, and of which each item needs at least `itemBytes` bytes.
    std::size_t Count(std::size_t max, std::size_t itemBytes, const char* what) {
        std::uint64_t n = Var();
        if (failed()) return 0;
        // The limit is tested first, so the product is formed only for a count within `max` and
        // does not wrap for limits of sensible size. Comparing it with the bytes left keeps a
        // short file from causing a huge allocation: ten poses of 24 bytes need 240 bytes still
        // unread.
        if (n > max || n * itemBytes > left()) {
            Fail(std::string("too many ") + what + " (" + std::to_string(n) + ")");
            return 0;
        }
        return std::size_t(n);
    }
    std::string Text(std::size_t max, const char* what) {
        // Count has already checked that n bytes are left, so the substring is never cut short.
        std::size_t n = Count(max, 1, what);
        if (failed()) return {};
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    glm::vec3 Vec3(const char* what) {
        glm::vec3 v;
        v.x = Finite32(what);
        v.y = Finite32(what);
        v.z = Finite32(what);
        return v;
    }

private:
    template <class T>
    T Raw() {
        T v{};
        // Once anything has failed, each further read gives zero and does not advance. Decoding
        // code can therefore run through a series of fields and ask failed() at the end, as long
        // as its loops stop on failure.
        if (failed()) return v;
        if (left() < sizeof(T)) {
            Fail("the file ends early (truncated)");
            return v;
        }
        std::memcpy(&v, in_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }

    std::string_view in_;
    std::size_t at_ = 0;
    std::string why_;
};

class NameReader {
public:
    std::string Read(Reader& r) {
        const std::uint64_t i = r.Var();
        if (r.failed()) return {};
        if (i < names_.size()) return names_[std::size_t(i)];
        // Only the index just past the known names may introduce a new one. With three names read,
        // 0 to 2 look one up, 3 is followed by a text, and 4 is refused. The same NameReader must
        // serve the whole replay, in file order, or the indices no longer match.
        if (i != names_.size() || names_.size() >= kReplayMaxNames) {
            r.Fail("a name refers to nothing (" + std::to_string(i) + ")");
            return {};
        }
        std::string name = r.Text(kReplayMaxName, "characters in a name");
        if (name.empty() && !r.failed()) r.Fail("an empty name");
        names_.push_back(name);
        return name;
    }

private:
    std::vector<std::string> names_;
};

bool ReadOp(Reader& r, NameReader& names, ReplayOp& op) {
    using K = ReplayOp::Kind;
    const std::uint8_t kind = r.U8();
    if (r.failed()) return false;
    // Checked before the cast, so op.kind holds one of the listed kinds; Count itself is refused
    // too.
    if (kind >= std::uint8_t(K::Count)) {
        r.Fail("an unknown input change (" + std::to_string(kind) + ")");
        return false;
    }
    op.kind = K(kind);
    switch (op.kind) {
        case K::KeyDown:
        case K::KeyUp:
        case K::Press:
        case K::Release:
        case K::AxisClear:
        case K::Click:
            op.name = names.Read(r);
            break;
        case K::Axis:
            op.name = names.Read(r);
            op.value = r.Finite32("an axis");
            // Refused and not clamped, because a changed value would make the playback differ from
            // the recorded run.
            if (op.value < -1 || op.value > 1) r.Fail("an axis beyond -1..1");
            break;
        case K::SetControl:
            op.name = names.Read(r);
            op.value = r.Finite32("a control's value");
            break;
        case K::Acceleration:
            op.vector = r.Vec3("the tilt");
            break;
        case K::PointerGone:
        case K::PointerSet:
        case K::PointerQueued: {
            const std::int64_t id = r.ZigZag();
            // The wider zigzag number is checked before it is narrowed to int, where a large id
            // would otherwise turn into another one.
            if (id < INT32_MIN || id > INT32_MAX) r.Fail("a pointer id out of range");
            op.pointer.id = int(id);
            // Matches WriteOp, which stores neither position nor flags for this kind.
            if (op.kind == K::PointerGone) break;
            op.pointer.position.x = r.Finite32("a pointer's position");
            op.pointer.position.y = r.Finite32("a pointer's position");
            const std::uint8_t flags = r.U8();
            if (flags > (kPointerDown | kPointerPresent)) r.Fail("a pointer's flags");
            op.pointer.down = flags & kPointerDown;
            op.pointer.present = flags & kPointerPresent;
            break;
        }
        case K::Count:
            break;
    }
    return !r.failed();
}

glm::quat ReadUnitQuat(Reader& r) {
    glm::quat q;
    // The detour through int16 brings the sign back: 0x8001 is -32767 and so -1. The parts were
    // rounded one by one, so the result is only nearly of unit length.
    q.x = std::int16_t(r.U16()) / 32767.0f;
    q.y = std::int16_t(r.U16()) / 32767.0f;
    q.z = std::int16_t(r.U16()) / 32767.0f;
    q.w = std::int16_t(r.U16()) / 32767.0f;
    return q;
}

}  // namespace

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
    // The bytes are taken as unsigned; a signed char of 0x80 or above would spread its sign over
    // the upper bits and change the hash. Passing an earlier result as `hash` continues it over
    // further bytes.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// ---------------------------------------------------------------- input changes

void DiffInput(const eng::InputFrame& from, const eng::InputFrame& to, std::vector<ReplayOp>& ops,
               const std::vector<eng::ControlCommand>* published) {
    using K = ReplayOp::Kind;
    // The changes appended below turn `from` into `to` when applied in order. With `published`
    // given they describe a publish within the frame, and the controls come from that list instead
    // of `to.controls`.
    auto named = [&](K kind, const std::string& name) {
        ReplayOp op;
        op.kind = kind;
        op.name = name;
        ops.push_back(std::move(op));
    };
    for (const std::string& k : to.down)
        if (!from.down.count(k)) named(K::KeyDown, k);
    for (const std::string& k : from.down)
        if (!to.down.count(k)) named(K::KeyUp, k);
    // Edges hold for one frame only: they are stated afresh each frame (a publish has none).
    if (!published) {
        for (const std::string& k : to.pressed) named(K::Press, k);
        for (const std::string& k : to.released) named(K::Release, k);
    }
    for (const auto& [name, v] : to.axes) {
        auto was = from.axes.find(name);
        // Compared exactly, with no tolerance, so the smallest change of an axis is recorded.
        if (was != from.axes.end() && was->second == v) continue;
        ReplayOp op;
        op.kind = K::Axis;
        op.name = name;
        op.value = v;
        ops.push_back(std::move(op));
    }
    // An axis that is missing differs from one held at 0, so its removal has a kind of its own.
    for (const auto& [name, v] : from.axes)
        if (!to.axes.count(name)) named(K::AxisClear, name);
    if (to.acceleration != from.acceleration) {
        ReplayOp op;
        op.kind = K::Acceleration;
        op.vector = to.acceleration;
        ops.push_back(op);
    }
    for (const auto& [id, p] : to.pointers) {
        auto was = from.pointers.find(id);
        // One differing part is enough to record the pointer whole. Apply stores it under the
        // pointer's own id, so that id has to equal its key in the map.
        if (was != from.pointers.end() && was->second.position == p.position && was->second.down == p.down &&
            was->second.present == p.present)
            continue;
        ReplayOp op;
        op.kind = K::PointerSet;
        op.pointer = p;
        ops.push_back(op);
    }
    for (const auto& [id, p] : from.pointers)
        if (!to.pointers.count(id)) {
            ReplayOp op;
            op.kind = K::PointerGone;
            op.pointer.id = id;
            ops.push_back(op);
        }
    // The queue is written out in full each frame and in order, as ApplyOps empties it before
    // every frame.
    if (!published)
        for (const eng::PointerInput& p : to.pointerQueue) {
            ReplayOp op;
            op.kind = K::PointerQueued;
            op.pointer = p;
            ops.push_back(op);
        }
    // Controls are events and not state: they are not compared with `from`, and setting the same
    // value twice is recorded twice.
    for (const eng::ControlCommand& c : published ? *published : to.controls) {
        ReplayOp op;
        op.kind = c.click ? K::Click : K::SetControl;
        op.name = c.name;
        op.value = c.value;
        ops.push_back(std::move(op));
    }
}

namespace {

// Applies ops to `frame`; controls go to `controls`. Edges and pointer changes belong to a
// frame's input step only: a publish has none.
void Apply(const std::vector<ReplayOp>& ops, eng::InputFrame& frame,
           std::vector<eng::ControlCommand>& controls, bool inputStep) {
    using K = ReplayOp::Kind;
    for (const ReplayOp& op : ops) {
        switch (op.kind) {
            case K::KeyDown:
                frame.down.insert(op.name);
                break;
            case K::KeyUp:
                frame.down.erase(op.name);
                break;
            case K::Press:
                // In a publish the edge is skipped, so the set filled by the frame's input step
                // stays as it was.
                if (inputStep) frame.pressed.insert(op.name);
                break;
            case K::Release:
                if (inputStep) frame.released.insert(op.name);
                break;
            case K::Axis:
                frame.axes[op.name] = op.value;
                break;
            case K::AxisClear:
                frame.axes.erase(op.name);
                break;
            case K::Acceleration:
                frame.acceleration = op.vector;
                break;
            case K::PointerSet:
                // Sets or replaces, so the same change serves for a new pointer and for one that
                // moved.
                frame.pointers[op.pointer.id] = op.pointer;
                break;
            case K::PointerGone:
                frame.pointers.erase(op.pointer.id);
                break;
            case K::PointerQueued:
                if (inputStep) frame.pointerQueue.push_back(op.pointer);
                break;
            case K::Click:
                // A click carries no value: WriteOp stores none for it, and 0 is filled in here.
                controls.push_back({op.name, true, 0});
                break;
            case K::SetControl:
                controls.push_back({op.name, false, op.value});
                break;
            case K::Count:
                break;
        }
    }
}

}  // namespace

void ApplyOps(const std::vector<ReplayOp>& ops, eng::InputFrame& frame) {
    // Clears what holds for one frame only. Keys held, axes, tilt and pointers stay, because the
    // ops state just their changes; the same frame object must therefore be passed for every
    // recorded frame, in order and without gaps.
    frame.pressed.clear();
    frame.released.clear();
    frame.pointerQueue.clear();
    frame.controls.clear();
    Apply(ops, frame, frame.controls, true);
}

void ApplyPublished(const std::vector<ReplayOp>& ops, eng::InputFrame& frame,
                    std::vector<eng::ControlCommand>& controls) {
    // Nothing is cleared here: the publish builds on the frame as it stands, and its controls are
    // added behind those already in `controls`.
    Apply(ops, frame, controls, false);
}

// ---------------------------------------------------------------- the file

std::string EncodeReplay(const Replay& r) {
    return PackReplay(EncodeReplayContent(r));
}

// The field order below is the format of the content, and DecodeReplay reads it back in the same
// order. No field names or tags are stored, so a field added or moved here shifts everything
// behind it.
std::string EncodeReplayContent(const Replay& r) {
    Writer w;
    w.Text(r.gameVersion);
    w.U8(std::uint8_t(r.mode));
    w.I32(r.index);
    w.I32(r.vehicle);
    w.Text(r.scene);
    w.U64(r.levelHash);
    w.U64(r.seed);
    w.Text(r.randomState);
    w.F64(r.clock.time);
    w.F64(r.clock.unscaledTime);
    w.F64(r.clock.realtimeSinceStartup);
    w.F64(r.clock.timeScale);
    w.F64(r.clock.fixedTime);
    w.F64(r.clock.fixedAccumulator);
    w.U64(std::uint64_t(r.clock.frameCount));
    w.I32(r.screenWidth);
    w.I32(r.screenHeight);
    w.F32(r.safeArea.x);
    w.F32(r.safeArea.y);
    w.F32(r.safeArea.width);
    w.F32(r.safeArea.height);

    w.Var(r.prefs.size());
    for (const eng::SettingsStore::Entry& e : r.prefs) {
        w.Text(e.key);
        w.U8(std::uint8_t(e.type));
        switch (e.type) {
            case eng::SettingsStore::ValueType::Int:
                w.I32(e.intValue);
                break;
            case eng::SettingsStore::ValueType::Float:
                w.F32(e.floatValue);
                break;
            case eng::SettingsStore::ValueType::String:
                w.Text(e.stringValue);
                break;
        }
    }

    // One table for the whole run, shared by ops and publishes. A name's text stands where the
    // name is first written, so the order of the loops below matters to the reader.
    NameTable names;
    w.Var(r.frames.size());
    // No real clock step is negative, so the first frame never counts as a repeat.
    double lastDt = -1;
    for (const ReplayFrame& f : r.frames) {
        std::uint8_t flags = 0;
        // Whole microseconds are used only if dividing them back gives exactly the same double, as
        // the playback must step its clock identically. 0.02 s becomes 20000 and takes three
        // bytes, while 1/60 s does not survive the rounding and is stored raw in eight.
        const double micros = std::round(f.dt * kMicro);
        if (f.dt == lastDt)
            flags = kDtSame;
        else if (micros >= 0 && micros < 1e12 && micros / kMicro == f.dt)
            flags = kDtMicros;
        else
            flags = kDtRaw;
        if (!f.ops.empty()) flags |= kHasOps;
        if (!f.published.empty()) flags |= kHasPublished;
        w.U8(flags);
        if ((flags & kDtMask) == kDtMicros) w.Var(std::uint64_t(micros));
        if ((flags & kDtMask) == kDtRaw) w.F64(f.dt);
        lastDt = f.dt;
        if (!f.ops.empty()) {
            w.Var(f.ops.size());
            for (const ReplayOp& op : f.ops) WriteOp(w, names, op);
        }
        // The flag already tells the reader that no publishes follow, so no zero count is written.
        if (f.published.empty()) continue;
        w.Var(f.published.size());
        for (const std::vector<ReplayOp>& ops : f.published) {
            // An empty publish keeps its place with a count of 0, so the number of publishes in
            // the frame is preserved.
            w.Var(ops.size());
            for (const ReplayOp& op : ops) WriteOp(w, names, op);
        }
    }

    w.Var(r.path.size());
    for (const ReplayPose& p : r.path) {
        w.F32(p.time);
        w.Vec3(p.position);
        // Normalised so that each part lies within -1..1, the range that Unit16 can hold.
        const glm::quat q = glm::normalize(p.rotation);
        w.U16(std::uint16_t(Unit16(q.x)));
        w.U16(std::uint16_t(Unit16(q.y)));
        w.U16(std::uint16_t(Unit16(q.z)));
        w.U16(std::uint16_t(Unit16(q.w)));
    }

    w.Text(r.ending);
    w.F64(r.time);
    w.I32(r.coins);
    w.U8(r.hasFinalPose ? 1 : 0);
    // Stored as full floats, unlike the rotations in the path, so the end of the run is kept
    // without rounding.
    if (r.hasFinalPose) {
        w.Vec3(r.finalPosition);
        w.F32(r.finalRotation.x);
        w.F32(r.finalRotation.y);
        w.F32(r.finalRotation.z);
        w.F32(r.finalRotation.w);
    }
    return std::move(w.out);
}

std::string PackReplay(std::string_view content) {
    // Deflated: the frames repeat themselves a great deal (the same changes, the same names).
    uLongf packedSize = compressBound(uLong(content.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(content.data()), uLong(content.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);
    Writer file;
    // Four bytes of magic, two of format and eight of unpacked size make a header of 14 bytes, in
    // front of the deflated content.
    file.out.append(kMagic, sizeof kMagic);
    file.U16(kReplayFormat);
    file.U64(content.size());
    file.out.append(packed);
    // The hash is computed before it is appended, so it covers header and content but not itself.
    file.U64(Fnv1a(file.out));
    return std::move(file.out);
}

std::optional<Replay> DecodeReplay(std::string_view bytes, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<Replay> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // The cheap tests come first: size, magic and checksum are settled before a field is believed
    // or anything is unpacked. `why` may be null.
    if (bytes.size() > kReplayMaxBytes) return refuse("the file is too large for a replay");
    if (bytes.size() < sizeof kMagic + kChecksumBytes ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse("not a replay file");
    // At least the four magic bytes remain in the body after the length test, so the substr calls
    // here and below stay in range.
    const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body.size(), kChecksumBytes);
    if (stored != Fnv1a(body))
        return refuse("the file is damaged or cut short (its checksum does not match)");

    Reader head(body.substr(sizeof kMagic));
    const std::uint16_t format = head.U16();
    const std::uint64_t size = head.U64();
    if (head.failed()) return refuse(head.why());
    // Tested before unpacking, since another format may lay out the rest differently.
    if (format != kReplayFormat)
        return refuse("replay format " + std::to_string(format) + " is not one this game reads (" +
                      std::to_string(kReplayFormat) + ")");
    // The header was read without failure, so the body reaches at least this far and the
    // subtractions below cannot wrap. With 100 packed bytes the limit is 100 * 1032 + 64 = 103264
    // unpacked bytes.
    const std::size_t packedAt = sizeof kMagic + 2 + 8;
    // Deflate packs at most about 1032 to 1: a larger claim is a lie, and is not allocated.
    if (size > kReplayMaxInflated || size > (body.size() - std::min(body.size(), packedAt)) * 1032 + 64)
        return refuse("the replay claims to unpack to more than it can");
    std::string content(std::size_t(size), '\0');
    uLongf unpacked = uLongf(size);
    const int z =
        uncompress(reinterpret_cast<Bytef*>(content.data()), &unpacked,
                   reinterpret_cast<const Bytef*>(body.data() + packedAt), uLong(body.size() - packedAt));
    // Content shorter than the header claims is refused as well, or the tail of the string would
    // be read as zeros.
    if (z != Z_OK || unpacked != size) return refuse("the replay's content cannot be unpacked");

    Reader r(content);
    Replay out;
    out.gameVersion = r.Text(kReplayMaxName, "characters in the version");
    const std::uint8_t mode = r.U8();
    // Arena has to stay the last mode: one numbered after it would be refused here.
    if (!r.failed() && mode > std::uint8_t(ReplayMode::Arena))
        r.Fail("an unknown mode (" + std::to_string(mode) + ")");
    out.mode = ReplayMode(mode);
    out.index = r.I32();
    out.vehicle = r.I32();
    // Both serve as indices, and an upper bound is not checked here; GhostTruck compares the
    // vehicle with the catalogue's size itself.
    if (!r.failed() && (out.index < 0 || out.vehicle < 0)) r.Fail("a negative level or vehicle");
    out.scene = r.Text(kReplayMaxName, "characters in the scene name");
    out.levelHash = r.U64();
    out.seed = r.U64();
    out.randomState = r.Text(kReplayMaxText, "characters in the random state");
    out.clock.time = r.Finite64("the clock");
    out.clock.unscaledTime = r.Finite64("the clock");
    out.clock.realtimeSinceStartup = r.Finite64("the clock");
    out.clock.timeScale = r.Finite64("the clock");
    out.clock.fixedTime = r.Finite64("the clock");
    out.clock.fixedAccumulator = r.Finite64("the clock");
    out.clock.frameCount = std::int64_t(r.U64());
    if (!r.failed() &&
        (out.clock.timeScale < 0 || out.clock.fixedAccumulator < 0 || out.clock.frameCount < 0))
        r.Fail("a clock out of range");
    out.screenWidth = r.I32();
    out.screenHeight = r.I32();
    if (!r.failed() && (out.screenWidth < 1 || out.screenWidth > kReplayMaxScreen || out.screenHeight < 1 ||
                        out.screenHeight > kReplayMaxScreen))
        r.Fail("a screen size out of range");
    out.safeArea.x = r.Finite32("the safe area");
    out.safeArea.y = r.Finite32("the safe area");
    out.safeArea.width = r.Finite32("the safe area");
    out.safeArea.height = r.Finite32("the safe area");
    // One pixel of slack allows for rounding: on a screen 1920 wide a right edge of 1921 still
    // passes.
    if (!r.failed() && (out.safeArea.x < 0 || out.safeArea.y < 0 || out.safeArea.width < 0 ||
                        out.safeArea.height < 0 || out.safeArea.xMax() > float(out.screenWidth) + 1 ||
                        out.safeArea.yMax() > float(out.screenHeight) + 1))
        r.Fail("a safe area off the screen");

    // Three bytes is the least an entry can take: a key length, a type, and a value whose shortest
    // form is the length byte of an empty string.
    const std::size_t prefs = r.Count(kReplayMaxPrefs, 3, "stored keys");
    for (std::size_t i = 0; i < prefs && !r.failed(); ++i) {
        eng::SettingsStore::Entry e{};
        e.key = r.Text(kReplayMaxName, "characters in a stored key");
        const std::uint8_t type = r.U8();
        if (!r.failed() && e.key.empty()) r.Fail("an empty stored key");
        // These numbers are the enum values that the encoder casts to a byte, so ValueType must
        // keep them.
        switch (type) {
            case 0:
                e.type = eng::SettingsStore::ValueType::Int;
                e.intValue = r.I32();
                break;
            case 1:
                e.type = eng::SettingsStore::ValueType::Float;
                e.floatValue = r.F32();
                break;
            case 2:
                e.type = eng::SettingsStore::ValueType::String;
                e.stringValue = r.Text(kReplayMaxText, "characters in a stored value");
                break;
            default:
                r.Fail("a stored key of unknown type");
        }
        out.prefs.push_back(std::move(e));
    }

    NameReader names;
    const std::size_t frames = r.Count(kReplayMaxFrames, 1, "frames");
    // The count is limited by the bytes left, at one byte per frame or more, so the reservation
    // stays in proportion to the content.
    if (!r.failed()) out.frames.reserve(frames);
    double lastDt = -1;
    for (std::size_t i = 0; i < frames && !r.failed(); ++i) {
        ReplayFrame f;
        const std::uint8_t flags = r.U8();
        if (r.failed()) break;
        const std::uint8_t dtKind = flags & kDtMask;
        // Unknown bits are refused, as is the unused fourth clock kind, 3. Otherwise data meant
        // for them would be read as the next frame.
        if ((flags & ~(kDtMask | kHasOps | kHasPublished)) || dtKind > kDtRaw) {
            r.Fail("frame " + std::to_string(i) + " is not a frame");
            break;
        }
        if (dtKind == kDtSame) {
            // lastDt is negative only before the first frame, because accepted steps are 0 or
            // more.
            if (lastDt < 0) r.Fail("the first frame has no clock step");
            f.dt = lastDt;
        } else if (dtKind == kDtMicros) {
            const std::uint64_t micros = r.Var();
            // The same bound as in the encoder, which stores longer steps raw.
            if (micros >= 1'000'000'000'000ull) r.Fail("a frame longer than the game allows");
            f.dt = double(micros) / kMicro;
        } else {
            f.dt = r.Finite64("a frame's clock step");
            if (!r.failed() && (f.dt < 0 || f.dt > 1e6)) r.Fail("a frame's clock step out of range");
        }
        lastDt = f.dt;
        if (flags & kHasOps) {
            const std::size_t ops = r.Count(kReplayMaxOpsPerFrame, 1, "input changes in a frame");
            // Resized only after Count has limited the number. If an op then fails, the rest stay
            // at their defaults, and the whole replay is refused at the end.
            f.ops.resize(ops);
            for (std::size_t k = 0; k < ops && !r.failed(); ++k) ReadOp(r, names, f.ops[k]);
        }
        if (flags & kHasPublished) {
            const std::size_t publishes = r.Count(kReplayMaxPublishes, 1, "publishes in a frame");
            f.published.resize(publishes);
            for (std::size_t p = 0; p < publishes && !r.failed(); ++p) {
                const std::size_t ops = r.Count(kReplayMaxOpsPerFrame, 1, "input changes in a publish");
                f.published[p].resize(ops);
                for (std::size_t k = 0; k < ops && !r.failed(); ++k) ReadOp(r, names, f.published[p][k]);
            }
        }
        out.frames.push_back(std::move(f));
    }

    // A pose takes 4 + 12 + 8 bytes.
    const std::size_t poses = r.Count(kReplayMaxPath, 24, "poses in the path");
    for (std::size_t i = 0; i < poses && !r.failed(); ++i) {
        ReplayPose p;
        p.time = r.Finite32("a pose's time");
        p.position = r.Vec3("a pose's position");
        p.rotation = ReadUnitQuat(r);
        // Equal times are allowed, but going back is not: GhostTruck::PoseAt searches the path by
        // bisection and needs it sorted.
        if (!r.failed() && (i > 0 && p.time < out.path.back().time)) r.Fail("the path runs back in time");
        out.path.push_back(p);
    }

    out.ending = r.Text(kReplayMaxName, "characters in the ending");
    out.time = r.Finite64("the run's time");
    out.coins = r.I32();
    const std::uint8_t hasPose = r.U8();
    if (!r.failed() && hasPose > 1) r.Fail("the final pose's flag");
    out.hasFinalPose = hasPose == 1;
    if (out.hasFinalPose) {
        out.finalPosition = r.Vec3("the final pose");
        out.finalRotation.x = r.Finite32("the final pose");
        out.finalRotation.y = r.Finite32("the final pose");
        out.finalRotation.z = r.Finite32("the final pose");
        out.finalRotation.w = r.Finite32("the final pose");
    }
    // Leftover bytes mean that writer and reader disagree about the layout, even if every field
    // looked valid.
    if (!r.failed() && r.left() != 0) r.Fail("bytes after the end of the replay");
    // One test covers all the fields above, as the reader keeps its first failure; a partly filled
    // replay is never handed out.
    if (r.failed()) return refuse(r.why());
    return out;
}

std::optional<Replay> ReadReplay(const std::filesystem::path& file, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<Replay> {
        if (why) *why = file.string() + ": " + reason;
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return refuse("no such replay file");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return refuse("cannot read it: " + ec.message());
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size > kReplayMaxBytes) return refuse("the file is too large for a replay");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(std::size_t(size), '\0');
    // Fails too if the file has become shorter since its size was taken.
    if (!in.read(bytes.data(), std::streamsize(size))) return refuse("cannot read it");
    std::string reason;
    std::optional<Replay> r = DecodeReplay(bytes, &reason);
    if (!r) return refuse(reason);
    return r;
}

bool WriteReplay(const std::filesystem::path& file, const Replay& replay, std::string* why) {
    std::error_code ec;
    // An error here is not reported at once: if the folder is really missing, opening the file
    // below fails and gives the reason.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the target under another name, so a write that breaks off leaves an existing
    // replay untouched. Being in the same folder, it can be renamed without copying.
    const std::filesystem::path tmp = file.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = EncodeReplay(replay);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Pushes out the buffered bytes, so that a full disk shows in the test below and not
        // unseen at closing.
        out.flush();
        if (!out) {
            if (why) *why = "cannot write " + tmp.string();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The inner block has closed the stream by now; some platforms refuse to rename a file that is
    // still open.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        if (why) *why = "cannot move the replay into place: " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::uint64_t HashLevelFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 0 stands for a level file that could not be opened, so a caller comparing hashes should
    // treat it as unknown.
    if (!in) return 0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Fnv1a(bytes);
}
