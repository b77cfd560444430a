#include "model/FileResult.h"

#include "model/Utilities.h"

bool showFailure(const TFileResult& result)
{
    if (!result.ok())
        showMessage(result.message, result.caption);
    return result.ok();
}
