#pragma once
// The JACK client of one MIDI port that the test peers (LJackFrameInput, LJackFrameOutput) are
// made of: opened without ever starting a server, and closed only after its last period.
#include <jack/jack.h>

#include <string>

namespace TestSupport
{
// Opens the client with one MIDI port of that name and direction, sets the process callback and
// activates the client. False, with nothing left open, when the server does not answer or
// refuses the client, the port or the activation.
bool OpenJackMidiClient(const std::string& clientName, const std::string& portName, bool input,
                        JackProcessCallback process, void* arg, jack_client_t*& client, jack_port_t*& port);
// Deactivates the client (no period runs afterwards) and closes it; nothing for none.
void CloseJackMidiClient(jack_client_t* client);
} // namespace TestSupport
