#pragma once

#include <functional>

// Where the on-main write finds the decoder address typed on the decoder pages.
struct DecoderAddresses
{
    std::function<int()> locomotive;
    std::function<int()> accessory;
};
