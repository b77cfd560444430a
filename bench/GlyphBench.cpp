// The glyph sheet: loading it (by Qt's reader, and read ahead by the program's
// own), and drawing 100 of its pictures into a 400 x 200 buffer, half of them plain
// and half ANDed, as a panel's repaint does.

#include "editor/drawing/Bitmaps.h"
#include "editor/drawing/DrawingHelpers.h"
#include "editor/drawing/GlyphCatalogue.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kSheetPath = std::string(MOTIVO_SOURCE_DIR) + "/assets/glyphs.bmp";

void BM_LoadGlyphSheet(benchmark::State& state)
{
    for (auto _ : state) {
        TResourceFactory::clearCache();
        benchmark::DoNotOptimize(TResourceFactory::getBitmap(kSheetPath));
    }
    TResourceFactory::clearCache();
}
BENCHMARK(BM_LoadGlyphSheet)->Unit(benchmark::kMicrosecond);

// The way the program loads it: read ahead on a thread of its own while the
// application starts, then taken by the first request.
void BM_ReadGlyphSheetAhead(benchmark::State& state)
{
    for (auto _ : state) {
        TResourceFactory::clearCache();
        TResourceFactory::readAhead(kSheetPath);
        benchmark::DoNotOptimize(TResourceFactory::getBitmap(kSheetPath));
    }
    TResourceFactory::clearCache();
}
BENCHMARK(BM_ReadGlyphSheetAhead)->Unit(benchmark::kMicrosecond);

void BM_DrawHundredGlyphs(benchmark::State& state)
{
    const TCustomBitmap& sheet = *TResourceFactory::getBitmap(kSheetPath);
    TCustomBitmap buffer(400, 200, "GlyphBench");
    QPainter& canvas = buffer.canvas();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const TGlyphEntry& glyph = glyphCatalogue[static_cast<std::size_t>(i * 7) % glyphCatalogue.size()];
            const int x = i * 37 % 340;
            const int y = i * 53 % 150;
            if (i % 2 == 0)
                drawGlyph(canvas, x, y, glyph.rect, sheet);
            else
                drawGlyphMasked(canvas, x, y, glyph.rect, sheet);
        }
        benchmark::ClobberMemory();
    }
    state.counters["glyphs/s"] = benchmark::Counter(100.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    TResourceFactory::clearCache();
}
BENCHMARK(BM_DrawHundredGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace
