// What drawing the garage's 3D texts costs a frame: an ordinary number plate, and a plate
// whose stored text is a megabyte long (the store keeps it whole; the painter draws what a
// plate can show).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/Object.h"
#include "host/World.h"
#include "host/ui/Text3D.h"
#include "platform/render/Painter.h"

namespace {

void paintPlate(benchmark::State& state, const std::string& text) {
    host::World world;
    auto* plate = world.createObject("Plate")->add<host::Text3D>();
    plate->text = text;
    platform::FontLibrary fonts;
    platform::GlyphAtlas atlas;
    platform::Painter painter(fonts, atlas);
    platform::FlatMesh mesh;
    for (auto _ : state) {
        mesh.clear();
        painter.paintTexts({plate}, mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}

void BM_PaintPlate(benchmark::State& state) {
    paintPlate(state, "34 TR 2026");
}

void BM_PaintMegabytePlate(benchmark::State& state) {
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "Ş34 ABC 💡 ";
    paintPlate(state, huge);
}

BENCHMARK(BM_PaintPlate);
BENCHMARK(BM_PaintMegabytePlate);

}  // namespace
