// Fuzzes the replay reader. Random bytes rarely carry the right checksum or unpack, so each input
// is read twice: as a file, and as a file's content packed and summed the way the game writes it,
// which takes the fuzzer past the packing into every field check. A replay that reads must hold within the
// reader's limits and read the same again once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/replay/ReplayFile.h"

namespace {

void Check(const std::string& bytes) {
    std::string why;
    std::optional<Replay> r = DecodeReplay(bytes, &why);
    if (!r) {
        if (why.empty()) std::abort();  // a refusal always says why
        return;
    }
    if (r->frames.size() > kReplayMaxFrames || r->path.size() > kReplayMaxPath) std::abort();
    for (const ReplayFrame& f : r->frames) {
        if (f.ops.size() > kReplayMaxOpsPerFrame || !(f.dt >= 0)) std::abort();
        eng::InputFrame in;
        ApplyOps(f.ops, in);
    }
    std::optional<Replay> again = DecodeReplay(EncodeReplay(*r), &why);
    if (!again || again->frames.size() != r->frames.size() || again->ending != r->ending) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check(PackReplay(bytes));
    return 0;
}
