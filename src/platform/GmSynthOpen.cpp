// The entry of the built-in synthesizer's module (GmSynthModule.h): the only code
// of the program that reaches FluidSynth and the sound server's client library.

#include "platform/GmSynthModule.h"
#include "platform/GmSynthPort.h"

#include <type_traits>

extern "C" platform::MidiOutPort* motivo_open_gm_synth(std::string& reason)
{
    return platform::GmSynthPort::open(reason).release();
}
static_assert(std::is_same_v<decltype(&motivo_open_gm_synth), platform::GmSynthOpen>);
