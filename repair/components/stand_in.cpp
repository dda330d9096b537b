// A stand-in component library. Registration has nothing to record on this
// platform, so the entry point only reports success.

extern "C" __attribute__((visibility("default"))) int DllRegisterServer(void)
{
    return 0;
}

// Lets a curious user see which component a file is (strings FILE | grep).
extern "C" __attribute__((visibility("default"), used)) const char tollisk_component_name[] =
    "pravik stand-in component " TOLLISK_COMPONENT_NAME;
