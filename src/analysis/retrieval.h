#pragma once

namespace velkado {

class RunContext;

// The retrieval thread's body: the address box's text becomes listed albums. Returns 0.
int RunRetrieval(RunContext& context);

}  // namespace velkado
