/*
 * Draws random numbers from a replaceable source held in one function-local static, with std::rand
 * behind it.
 */
#include "model/Random.h"

#include <cstdlib>
#include <utility>

namespace {

TRandomSource& installedSource()
{
    static TRandomSource source;
    return source;
}

}  // namespace

int drawRandom()
{
    const TRandomSource& source = installedSource();
    const int draw = source ? source() : std::rand();
    // The unsigned cast keeps negative draws in range: -1 gives 32767.
    return static_cast<int>(static_cast<unsigned>(draw) % 32768u);
}

TRandomSource replaceRandomSource(TRandomSource source)
{
    return std::exchange(installedSource(), std::move(source));
}
