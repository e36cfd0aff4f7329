#pragma once
// Whether a compiled message catalogue (GNU .mo) can be loaded without reading outside it.
//
// The library trusts the file's header: a catalogue cut short by a copy that did not finish,
// or any other damage, makes it read past the end of its data (the program crashes at every
// start, --help included) or count strings without end. So its header is checked against the
// file's size first: the magic number (either byte order), the format's revision, the tables
// and every string of them inside the file, each string ending in its NUL, and the
// catalogue's own header as its first text.

#include <wx/string.h>

#include <cstddef>

// Far above any real catalogue (the library's own is about 200 KiB): a larger file is no
// catalogue of this program's.
constexpr size_t maximumCatalogueSize = 16 * 1024 * 1024;

// true when the library may load the catalogue's bytes; otherwise false and what is wrong,
// for the user.
bool catalogueIsSound(const unsigned char* data, size_t size, wxString& problem);
