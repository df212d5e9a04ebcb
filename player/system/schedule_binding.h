// Joins the schedule, the command processor and the received data stream
// to the running player: the transfer receiver hands its data packets to
// the stream and its schedule requests to the manager, and the main loop's
// schedule tick runs the manager.
#pragma once

struct TransferReceiverConfig;
class EDataTransfer;
class EScheduleManager;
class EReceivedStream;

// Builds the schedule objects for the current player (CurrentPlayer()) and
// fills the receiver's data-packet and schedule hooks. Called while the
// receiver is made, after the settings and folders are set.
void ConnectScheduleToReceiver(TransferReceiverConfig& config);
// The objects of the last connection (nullptr before).
EScheduleManager* ConnectedScheduleManager();
EReceivedStream* ConnectedReceivedStream();
