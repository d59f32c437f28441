/*
 * Opens and closes the test peers' JACK clients. Any failure after the client is open closes it
 * again and nulls both outputs.
 */
#include "tests/support/JackMidiClient.h"

#include <jack/midiport.h>

namespace TestSupport
{
bool OpenJackMidiClient(const std::string& clientName, const std::string& portName, bool input,
                        JackProcessCallback process, void* arg, jack_client_t*& client, jack_port_t*& port)
{
    jack_status_t status{};
    client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (!client)
        return false;
    port = jack_port_register(client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE,
                              input ? JackPortIsInput : JackPortIsOutput, 0);
    // The checks short-circuit: the callback is set only once a port exists, and activation
    // happens only after the callback is accepted.
    if (port && jack_set_process_callback(client, process, arg) == 0 && jack_activate(client) == 0)
        return true;
    CloseJackMidiClient(client);
    client = nullptr;
    port = nullptr;
    return false;
}

void CloseJackMidiClient(jack_client_t* client)
{
    if (!client)
        return;
    jack_deactivate(client);
    jack_client_close(client);
}
} // namespace TestSupport
