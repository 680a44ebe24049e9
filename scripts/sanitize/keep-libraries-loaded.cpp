// Linked into the sanitizer build of lariat only. The GL driver (Mesa's swrast_dri.so under Xvfb) is
// opened and closed again at run time; once it is unmapped, the leak check at exit can neither name
// its frames nor see the memory its globals still point to, and reports that memory as leaked with
// "<unknown module>" stacks that no suppression can match. Keeping every library mapped until the
// process ends leaves the driver's memory reachable and its frames named.
extern "C" int dlclose(void*) { return 0; }
