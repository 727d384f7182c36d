#pragma once

#include "engine/core/KsString.h"

class KsXMLParserCallback;

// Writes the FB2 author elements of a list of names as a text gives them ("First Last, First
// Middle Last"): authors are separated by commas, names by spaces; one name is a first name, two
// a first and a last name, three or more a first, a middle and a last name (further names are
// dropped).
void WriteFb2Authors(KsXMLParserCallback* callback, const string16& authors);
