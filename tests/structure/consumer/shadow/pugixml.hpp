// Stands first on the consumer's include path: an installed header that needs pugixml stops the
// build here, as it would on a machine without pugixml's headers.
#error "an installed ZrCore header includes pugixml.hpp"
