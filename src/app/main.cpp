// Start-up of Motivo. The program folder is the current directory; until the main
// window exists the program opens the configured MIDI device, resets it and exits.

#include "model/Messagebundleunit.h"
#include "model/Player.h"
#include "model/Utilities.h"
#include "platform/MidiOut.h"

#include <iostream>

int main()
{
    const std::string folder = programFolder();
    TEngMessageBundle bundle;
    std::cout << bundle.getText("program name") << folder << "\n";

    const auto devices = platform::midiOutDriver().deviceNames();
    for (std::size_t i = 0; i < devices.size(); ++i)
        std::cout << "MIDI device " << i << ": " << devices[i] << "\n";

    TPlayer player;
    try {
        player.open(0);
        player.sendGmReset();
        std::cout << "Opened MIDI device 0.\n";
    } catch (int) {
        showMessage(bundle.getText("open midi error") + "\n" + player.getLastOpenError(), bundle.getText("error"));
    }
    player.close();
    return 0;
}
