#include "ui/wizard/DataConvertView.h"

void TDataConvertView::NotifyChange(QObject *sender)
{
    if (!EventsDisabled() && OnChange)
        OnChange(sender);
}
