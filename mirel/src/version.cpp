// Build identification of the messaging library.
extern "C" __attribute__((visibility("default"))) const char *mirelVersion()
{
    return "1.0.0";
}
