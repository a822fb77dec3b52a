// A library of our own for the crash report's list of components: the report finds it only once it
// is loaded, and reads the version record that every binary of ours carries.
extern "C" int CrashTestPart() { return 1; }
