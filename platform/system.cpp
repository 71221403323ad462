// Anchors the nv_platform_system library, whose units live in platform/system/.
