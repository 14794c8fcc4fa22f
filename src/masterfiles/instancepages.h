// The pages of the additional fields that the users gave an inventory instance: the groups of the
// table code TABLE + "_" + instance (SASERV_11, SAPROD_5), shown after the table's own pages for
// the record on screen and replaced when the record on screen belongs to another instance.
#pragma once

#include "masterfiles/additionalfieldpages.h"

#include <optional>

namespace tresvia {

class TfmArchiv;

class InstancePages {
public:
    InstancePages(TfmArchiv& form, QString table);

    // The pages of the instance, built unless they are the ones shown.
    void show(int instance);
    // Forgets the pages shown without removing them (the form starts its pages afresh).
    void forget() { mark_.reset(); }

private:
    void remove();
    TfmArchiv& form_;
    QString table_;
    std::optional<AdditionalFieldPages::Mark> mark_;
};

}  // namespace tresvia
