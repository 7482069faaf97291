#pragma once
// QML declarations of the library's logic types that the screens read: the
// home list's scroller and the list models. The types themselves live in
// bw_library_screens, which links Qt Core only; declaring them here, in the
// app's QML module, puts their properties, roles and invokables into the
// module's type information, so qmllint and the QML compiler check the
// bindings on them. QML never creates them: the screen states own them.

#include "categorylistmodel.h"
#include "filterentrylistmodel.h"
#include "keyedrowsmodel.h"
#include "listscroller.h"
#include "promptlistmodel.h"
#include "reorderrowsmodel.h"

#include <QtQml/qqml.h> // QML_FOREIGN needs more than qqmlregistration.h in Qt 6.4

struct ListScrollerForeign {
    Q_GADGET
    QML_FOREIGN(ListScroller)
    QML_NAMED_ELEMENT(ListScroller)
    QML_UNCREATABLE("The home screen's bars own the scroller.")
};

struct KeyedRowsModelForeign {
    Q_GADGET
    QML_FOREIGN(KeyedRowsModel)
    QML_ANONYMOUS
};

struct PromptListModelForeign {
    Q_GADGET
    QML_FOREIGN(PromptListModel)
    QML_NAMED_ELEMENT(PromptListModel)
    QML_UNCREATABLE("The screens' lists own their models.")
};

struct CategoryListModelForeign {
    Q_GADGET
    QML_FOREIGN(CategoryListModel)
    QML_NAMED_ELEMENT(CategoryListModel)
    QML_UNCREATABLE("The screens' lists own their models.")
};

struct FilterEntryListModelForeign {
    Q_GADGET
    QML_FOREIGN(FilterEntryListModel)
    QML_NAMED_ELEMENT(FilterEntryListModel)
    QML_UNCREATABLE("The screens' lists own their models.")
};

struct ReorderRowsModelForeign {
    Q_GADGET
    QML_FOREIGN(ReorderRowsModel)
    QML_NAMED_ELEMENT(ReorderRowsModel)
    QML_UNCREATABLE("The screens' lists own their models.")
};
