#pragma once
// Connects the composer to the transfer library libschedlink.so: the sends
// go to SendQelFileEx, the sign dialogs' readings to GetScheduleOnOffEx,
// GetScheduleRebootEx, GetBrightnessLimiterEx and GetQelSignInfoEx.
void LinkSignDialogsToLibrary();
