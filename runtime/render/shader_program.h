// Building a shader program from one body that serves both desktop GL 3.3 and GLES 3.0: only
// the first lines differ. Needs a current GL context.
#pragma once

#include <string>

namespace runtime::render {

// The linked program's GL name, or 0 after logging (with `owner` in the line) what failed.
unsigned BuildProgram(bool es, const char* vertexBody, const char* fragmentBody, const std::string& owner);

}  // namespace runtime::render
