/*
 * Layer numbers double as bit positions in 32-bit masks, which ties the table size to the width of
 * a matrix row.
 */
#pragma once
// 32 named layers and the collision matrix between them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class LayerTable {
public:
    static constexpr int kCount = 32;

private:
    std::array<std::string, kCount> names_;
    // Bit b of row a says whether a and b collide; the constructor sets every bit.
    std::array<std::uint32_t, kCount> matrix_;

public:
    LayerTable();
    // -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    // Refers to the stored name, so a later SetName on that layer shows through it.
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
};

class LayerMask {
public:
    static constexpr std::uint32_t kAll = 0xffffffffu;

    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace eng
