#pragma once

#include <cstdint>
#include <span>

// The images and fonts compiled into the program. Each span holds exactly the bytes of its file
// (no terminating or padding byte); the arrays are constant data, so any thread may read them at
// any time. assets/embed.cmake defines them from the files at build time.
namespace assets {

// Kinds and navigation groups: SVG, view box 0 0 24 24, grey outlines of stroke width 2.
extern const std::span<const std::uint8_t> ACCESS_CONTROL;
extern const std::span<const std::uint8_t> ADMINISTRATION;
extern const std::span<const std::uint8_t> CLUSTER_ROLE;
extern const std::span<const std::uint8_t> CLUSTER_ROLE_BINDING;
extern const std::span<const std::uint8_t> CONFIGURATION;
extern const std::span<const std::uint8_t> CONFIG_MAP;
extern const std::span<const std::uint8_t> CRONJOB;
extern const std::span<const std::uint8_t> CSI_DRIVER;
extern const std::span<const std::uint8_t> CSI_NODE;
extern const std::span<const std::uint8_t> CUSTOM_RESOURCE_DEFINITION;
extern const std::span<const std::uint8_t> DAEMON_SET;
extern const std::span<const std::uint8_t> DEPLOYMENT;
extern const std::span<const std::uint8_t> ENDPOINT;
extern const std::span<const std::uint8_t> EVENT;
extern const std::span<const std::uint8_t> INGRESS;
extern const std::span<const std::uint8_t> INGRESS_CLASS;
extern const std::span<const std::uint8_t> JOB;
extern const std::span<const std::uint8_t> LIMIT_RANGE;
extern const std::span<const std::uint8_t> MUTATING_WEBHOOK_CONFIGURATION;
extern const std::span<const std::uint8_t> NAMESPACE;
extern const std::span<const std::uint8_t> NETWORKING;
extern const std::span<const std::uint8_t> NETWORK_POLICY;
extern const std::span<const std::uint8_t> NODE;
extern const std::span<const std::uint8_t> PERSISTENT_VOLUME;
extern const std::span<const std::uint8_t> PERSISTENT_VOLUME_CLAIM;
extern const std::span<const std::uint8_t> POD;
extern const std::span<const std::uint8_t> POD_DISRUPTION_BUDGET;
extern const std::span<const std::uint8_t> PRIORITY_CLASS;
extern const std::span<const std::uint8_t> REPLICATION_CONTROLLER;
extern const std::span<const std::uint8_t> REPLICA_SET;
extern const std::span<const std::uint8_t> RESOURCE_QUOTA;
extern const std::span<const std::uint8_t> ROLE;
extern const std::span<const std::uint8_t> ROLE_BINDING;
extern const std::span<const std::uint8_t> RUNTIME_CLASS;
extern const std::span<const std::uint8_t> SECRET;
extern const std::span<const std::uint8_t> SERVICE;
extern const std::span<const std::uint8_t> SERVICE_ACCOUNT;
extern const std::span<const std::uint8_t> STATEFUL_SET;
extern const std::span<const std::uint8_t> STORAGE;
extern const std::span<const std::uint8_t> STORAGE_CLASS;
extern const std::span<const std::uint8_t> VALIDATING_WEBHOOK_CONFIGURATION;
extern const std::span<const std::uint8_t> VOLUME_ATTACHMENT;
extern const std::span<const std::uint8_t> WORKLOAD;

// The small filled dot of everything without its own icon: SVG, 24 by 24.
extern const std::span<const std::uint8_t> DOT;

// The cluster drawings: SVG, view box 0 0 64 64; grey inside a work window, blue on the
// cards of the Home window.
extern const std::span<const std::uint8_t> CONTEXT;
extern const std::span<const std::uint8_t> CONTEXT_BLUE;

// The application logo: PNG, 1024 by 1024 pixels, RGBA (rendered from logo/app_logo.svg).
extern const std::span<const std::uint8_t> APP_LOGO;

// The symbols of buttons, menus and marks: SVG, view box 0 0 24 24, named after the system
// symbol they stand for ("xmark.circle.fill" -> XMARK_CIRCLE_FILL). Black marks the primary
// layer, grey (#808080) the secondary layer, and white parts with comp-op="dst-out" are cut
// out of what lies beneath; app/symbols tints them.
namespace symbols {

extern const std::span<const std::uint8_t> APPLE_TERMINAL;
extern const std::span<const std::uint8_t> ARROW_DOWN_RIGHT_AND_ARROW_UP_LEFT_RECTANGLE;
extern const std::span<const std::uint8_t> ARROW_TRIANGLEHEAD_2_CLOCKWISE;
extern const std::span<const std::uint8_t> ARROW_UP_BACKWARD_AND_ARROW_DOWN_FORWARD_RECTANGLE;
extern const std::span<const std::uint8_t> BELL;
extern const std::span<const std::uint8_t> BELL_BADGE;
extern const std::span<const std::uint8_t> BOLT_BADGE_CLOCK_FILL;
extern const std::span<const std::uint8_t> CHECKMARK;
extern const std::span<const std::uint8_t> CHECKMARK_CIRCLE_FILL;
extern const std::span<const std::uint8_t> CHEVRON_BACKWARD;
extern const std::span<const std::uint8_t> CIRCLE_FILL;
extern const std::span<const std::uint8_t> EXCLAMATIONMARK_CIRCLE_FILL;
extern const std::span<const std::uint8_t> EXCLAMATIONMARK_TRIANGLE_FILL;
extern const std::span<const std::uint8_t> INFO_CIRCLE_FILL;
extern const std::span<const std::uint8_t> INSET_FILLED_RIGHTTHIRD_SQUARE;
extern const std::span<const std::uint8_t> LIST_BULLET_RECTANGLE_PORTRAIT;
extern const std::span<const std::uint8_t> MACWINDOW;
extern const std::span<const std::uint8_t> MACWINDOW_ON_RECTANGLE;
extern const std::span<const std::uint8_t> MAGNIFYINGGLASS;
extern const std::span<const std::uint8_t> MEMORIES;
extern const std::span<const std::uint8_t> PAUSE_FILL;
extern const std::span<const std::uint8_t> PLAY;
extern const std::span<const std::uint8_t> PLUS_APP;
extern const std::span<const std::uint8_t> SIDEBAR_LEFT;
extern const std::span<const std::uint8_t> SQUARE_AND_PENCIL;
extern const std::span<const std::uint8_t> SQUARE_RESIZE_UP;
extern const std::span<const std::uint8_t> TRASH;
extern const std::span<const std::uint8_t> UIWINDOW_SPLIT_2X1;
extern const std::span<const std::uint8_t> XMARK;
extern const std::span<const std::uint8_t> XMARK_CIRCLE_FILL;

}  // namespace symbols

// The interface's font: Inter Light, Regular, SemiBold and Bold as OpenType files of the family
// "Tirzo Inter", copied from the installed Inter without its contextual alternates at build time.
namespace fonts {

extern const std::span<const std::uint8_t> INTER_LIGHT;
extern const std::span<const std::uint8_t> INTER_REGULAR;
extern const std::span<const std::uint8_t> INTER_SEMIBOLD;
extern const std::span<const std::uint8_t> INTER_BOLD;

}  // namespace fonts

}  // namespace assets
