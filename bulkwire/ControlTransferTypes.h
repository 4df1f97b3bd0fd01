#pragma once

// The first three arguments of USB_Device::Control_Transfer, packed into the
// request-type byte of the setup packet.
enum CTL_DIR_TYPE { CTL_DIR_HOST_TO_DEVICE = 0, CTL_DIR_DEVICE_TO_HOST = 1 };
enum CTL_REQ_TYPE { CTL_REQ_STANDARD = 0, CTL_REQ_CLASS = 1, CTL_REQ_VENDOR = 2 };
enum CTL_TARGET_TYPE { CTL_TARGET_DEVICE = 0, CTL_TARGET_INTERFACE = 1, CTL_TARGET_ENDPOINT = 2, CTL_TARGET_OTHER = 3 };
