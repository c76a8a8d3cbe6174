#ifndef EXTRA_H_INCLUDED
#define EXTRA_H_INCLUDED

// Added to every generated source by --add-header, inside its guard; the
// include directory (gen) is put in front of its name.
#ifndef EXTRA_H
#error the guard of the extra header was not defined before it
#endif

#endif
