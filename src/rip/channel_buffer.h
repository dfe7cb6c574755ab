#pragma once

namespace velmora {

class ChannelBuffer {};

}  // namespace velmora
