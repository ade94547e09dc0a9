-- Content versions of the local content server: the folders the packer writes under cdn/.
versions { res = "1", dynamic = "1", configcode = "7", randommap = "1" }
